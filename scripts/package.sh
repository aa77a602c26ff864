#!/usr/bin/env bash
# Installs the packages, builds the editor as released and makes its Debian package; the last
# line printed is the package's path. Install it with: sudo apt install ./<that path>
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_TESTS=OFF \
  -DVANTREL_BUILD_BENCHMARKS=OFF
cmake --build build-package
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/vantrel_*.deb
