#!/usr/bin/env bash
# Installs the build into a fresh prefix, as a user or a package would, and checks the
# installed tree: the program, its data, icon, desktop entry and metainfo are in place and
# valid, and the installed program (with no hint where its data are) starts with a photo
# and a preset file on its command line.
#
#   install-test.sh BUILD_DIR APP_ID VERSION PHOTO PRESET_FILE PRESET_ID
set -euo pipefail
build=$1 app_id=$2 version=$3 photo=$4 preset=$5 preset_id=$6

prefix=$(mktemp -d)
log=$(mktemp)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$prefix" "$log"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/vantrel
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  share/vantrel/DemoLizard.jpg
)
for size in 16 24 32 48 64 128 256 512; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -n "$(ls "$prefix/share/vantrel/Lensflares")" ] || fail "the sprite images are not installed"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry is not valid"
grep -qx "Exec=vantrel %F" "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry's Exec line"
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry's icon"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
  fail "the metainfo is not valid: $(appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml")"

# The program finds everything relative to itself: nothing may point it at the build tree.
unset VANTREL_DATA_DIR
export QT_QPA_PLATFORM=offscreen
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vantrel" --version)" = "Vantrel $version" ] ||
  fail "--version says $("$prefix/bin/vantrel" --version)"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/vantrel" --help | grep -q "FILE" || fail "--help"

# Started the way a file manager starts it. The preset is imported before the photo opens;
# once it is stored the program has gone through its whole command line.
"$prefix/bin/vantrel" "$photo" "$preset" 2>"$log" &
pid=$!
stored="${XDG_DATA_HOME:?}/Vantrel/Presets/$preset_id.flare"
for _ in $(seq 1 300); do
  [ -f "$stored" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended: $(cat "$log")"
  sleep 0.1
done
[ -f "$stored" ] || fail "the preset file on the command line was not imported"
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the installed program ended after opening the photo: $(cat "$log")"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
if grep -v -e '^$' "$log" | grep -q .; then
  fail "the installed program printed: $(cat "$log")"
fi
echo "installed and started from $prefix"
