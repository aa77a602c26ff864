#!/usr/bin/env bash
# Installs the packages, then builds and runs the whole test suite twice: once under
# AddressSanitizer and UndefinedBehaviorSanitizer, once as released, warnings as errors.
# The last line printed is CTest's summary of the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG='-g -O1' -DVANTREL_WERROR=ON -DVANTREL_SANITIZE=ON \
  -DVANTREL_BUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
sanitize_status=0
(cd build-sanitize && ctest --output-on-failure -j "$jobs") || sanitize_status=$?

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON
cmake --build build-test -j "$jobs"
echo "== sanitizer run: $([ "$sanitize_status" -eq 0 ] && echo passed || echo FAILED) =="
cd build-test
if [ "$sanitize_status" -ne 0 ]; then
  ctest --output-on-failure -j "$jobs" || true
  exit "$sanitize_status"
fi
ctest --output-on-failure -j "$jobs"
