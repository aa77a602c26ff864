#!/usr/bin/env bash
# Installs the packages, builds the editor and its resources (no tests, no benchmarks) and
# starts it. Arguments are passed on to the program (photos to open, presets to import).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_TESTS=OFF \
  -DVANTREL_BUILD_BENCHMARKS=OFF
cmake --build build
exec build/bin/vantrel "$@"
