#!/usr/bin/env bash
# Installs the packages, then builds and runs the whole test suite twice: once under
# AddressSanitizer and UndefinedBehaviorSanitizer, once as released, warnings as errors; in
# between, builds the fuzz harnesses with clang and runs each over its corpus once.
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

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON
cmake --build build-test -j "$jobs"
echo "== sanitizer run: $([ "$sanitize_status" -eq 0 ] && echo passed || echo FAILED) =="
echo "== fuzz build and corpus replay: $([ "$fuzz_status" -eq 0 ] && echo passed || echo FAILED) =="
cd build-test
if [ "$sanitize_status" -ne 0 ] || [ "$fuzz_status" -ne 0 ]; then
  ctest --output-on-failure -j "$jobs" || true
  exit $((sanitize_status != 0 ? sanitize_status : fuzz_status))
fi
ctest --output-on-failure -j "$jobs"
