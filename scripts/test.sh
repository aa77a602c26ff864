#!/usr/bin/env bash
# Installs the packages, then builds and runs the whole test suite twice: once under
# AddressSanitizer and UndefinedBehaviorSanitizer, once as released, warnings as errors; in
# between, builds the threaded tests under ThreadSanitizer and runs them, builds the renderer's
# plain pixel loops and runs their tests, and builds the fuzz harnesses with clang and runs
# each over its corpus once. The corpus of outside test data (tests/data/outside) is required:
# a test that needs it fails, not skips, when it is missing.
# The last line printed is CTest's summary of the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

export QT_QPA_PLATFORM=offscreen
# The X11 clipboard test starts its own Xvfb (installed above): here it fails, not skips, without one.
export VANTREL_REQUIRE_XVFB=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG='-g -O1' -DVANTREL_WERROR=ON -DVANTREL_SANITIZE=ON \
  -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_REQUIRE_SHARED_TESTDATA=ON
cmake --build build-sanitize -j "$jobs"
sanitize_status=0
(cd build-sanitize && ctest --output-on-failure -j "$jobs") || sanitize_status=$?

# The tests whose threads are our own, under ThreadSanitizer: a build of their own, of those
# tests only (labelled "threaded" in tests/CMakeLists.txt). The sprite generator the build
# runs is instrumented too, but its threads are Qt's pool, which the sanitizer cannot follow:
# it reports nothing while building.
tsan_status=0
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG='-g -O1' -DVANTREL_WERROR=ON -DVANTREL_TSAN=ON \
  -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_REQUIRE_SHARED_TESTDATA=ON &&
  TSAN_OPTIONS=report_bugs=0 cmake --build build-tsan -j "$jobs" --target vantrel_threaded_tests &&
  (cd build-tsan && ctest -L threaded --output-on-failure -j "$jobs") ||
  tsan_status=$?

# The renderer's plain pixel loops, which the SSE2 build never compiles: a build of the core
# and the tests of those loops only (labelled "pixels"), held to the same expected values as
# the vector loops.
scalar_status=0
cmake -S . -B build-scalar -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON -DVANTREL_SCALAR_PIXELS=ON \
  -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_REQUIRE_SHARED_TESTDATA=ON &&
  cmake --build build-scalar -j "$jobs" --target vantrel_pixel_tests &&
  (cd build-scalar && ctest -L pixels --output-on-failure -j "$jobs") ||
  scalar_status=$?

# The fuzz harnesses, configured and built with the system's clang as the README's "Fuzzing"
# section says, each run once over its corpus: a corpus file that crashes fails the run.
# (Chained with &&: errexit does not apply inside a command whose status is tested.)
fuzz_status=0
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVANTREL_BUILD_FUZZERS=ON \
  -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_WERROR=ON &&
  cmake --build build-fuzz -j "$jobs" --target vantrel_fuzzers &&
  build-fuzz/bin/preset_decode_fuzzer -runs=0 fuzz/corpus/preset &&
  build-fuzz/bin/preset_render_fuzzer -runs=0 fuzz/corpus/preset &&
  build-fuzz/bin/image_reader_fuzzer -runs=0 -rss_limit_mb=4096 fuzz/corpus/image ||
  fuzz_status=$?

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON -DVANTREL_REQUIRE_SHARED_TESTDATA=ON
cmake --build build-test -j "$jobs"
echo "== sanitizer run: $([ "$sanitize_status" -eq 0 ] && echo passed || echo FAILED) =="
echo "== thread sanitizer run: $([ "$tsan_status" -eq 0 ] && echo passed || echo FAILED) =="
echo "== plain pixel loops: $([ "$scalar_status" -eq 0 ] && echo passed || echo FAILED) =="
echo "== fuzz build and corpus replay: $([ "$fuzz_status" -eq 0 ] && echo passed || echo FAILED) =="
cd build-test
if [ "$sanitize_status" -ne 0 ] || [ "$tsan_status" -ne 0 ] || [ "$scalar_status" -ne 0 ] ||
  [ "$fuzz_status" -ne 0 ]; then
  ctest --output-on-failure -j "$jobs" || true
  for status in "$sanitize_status" "$tsan_status" "$scalar_status" "$fuzz_status"; do
    [ "$status" -ne 0 ] && exit "$status"
  done
fi
ctest --output-on-failure -j "$jobs"
