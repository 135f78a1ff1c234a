#!/usr/bin/env bash
# The checks after ./test.sh: the whole test suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of every fuzz target.
# Turn it off with SPURWERK_CI_EXTRA=0; SPURWERK_FUZZ_SECONDS sets the fuzz time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SPURWERK_CI_EXTRA:-1}" = 0 ]; then
    echo "ci/extra.sh: turned off (SPURWERK_CI_EXTRA=0)"
    exit 0
fi
jobs=$(nproc)
./setup.sh --packages clang ninja-build
# libFuzzer and the sanitizer runtimes come with the clang runtime of the installed clang.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
./setup.sh --packages "libclang-rt-${clang_major}-dev"

echo "== sanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPURWERK_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
export QT_QPA_PLATFORM=offscreen
# Leaks are checked too: every test executable ends with LeakSanitizer's report.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 900)

echo "== fuzz smoke run"
fuzz/run.sh "${SPURWERK_FUZZ_SECONDS:-10}"
