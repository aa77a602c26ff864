#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Vantrel.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # Qt 6 (core, gui, widgets), its platform plugins (xcb, offscreen) and image formats (TIFF, ...)
  qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
  # the X11 clipboard owner's own connection to the X server
  libxcb1-dev
  # PNG export's parallel compression
  zlib1g-dev
  # HEIC/HEIF decoding, which Debian's Qt has no plugin for
  libheif-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # checks of the installed desktop entry and metainfo; the Debian package's dependencies
  desktop-file-utils appstream dpkg-dev
  # bundled display and interface fonts
  fonts-dejavu-core fonts-league-spartan fonts-inter
  # interface icons (KDE Breeze SVGs, drawn through Qt SVG)
  breeze-icon-theme qt6-svg-dev
)

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
