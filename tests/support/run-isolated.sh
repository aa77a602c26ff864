#!/bin/sh
# Runs one test with fresh, private XDG folders so no test touches the real home folder.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data" "$tmp/config" "$tmp/runtime" "$tmp/home"
chmod 700 "$tmp/runtime"
XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime" \
  HOME="$tmp/home" "$@"
