#!/usr/bin/env bash
# The checks after ./test.sh under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   ci/extra.sh quick   (what .ci/run does) one clang build with the sanitizers and the
#                       fuzzer's coverage of the bottom layer: the core tests under the
#                       sanitizers, then a short run of every fuzz target that reads through
#                       core alone. Takes a few minutes on two cores.
#   ci/extra.sh full    the whole test suite under the sanitizers (a Debug build of its own,
#                       about ten minutes on two cores), then every fuzz target.
#   ci/extra.sh off     nothing.
# SPURWERK_CI_EXTRA gives the mode when no argument does; SPURWERK_FUZZ_SECONDS the fuzz
# time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-${SPURWERK_CI_EXTRA:-quick}}
case "$mode" in
off | 0)
    echo "ci/extra.sh: turned off"
    exit 0
    ;;
quick | full | 1) ;;
*)
    echo "ci/extra.sh: unknown mode '$mode' (quick, full or off)" >&2
    exit 2
    ;;
esac
[ "$mode" = 1 ] && mode=full
jobs=$(nproc)
./setup.sh --packages clang ninja-build
# libFuzzer and the sanitizer runtimes come with the clang runtime of the installed clang.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
./setup.sh --packages "libclang-rt-${clang_major}-dev"

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export QT_QPA_PLATFORM=offscreen
# Leaks are checked too: every test executable ends with LeakSanitizer's report.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

core_fuzz=(regional numberpattern jetsql recordfile reporttemplate fitdecoder trackxml)
if [ "$mode" = quick ]; then
    echo "== sanitizer build of core, its tests and its fuzz targets (fuzz/build)"
    fuzz/run.sh --configure-only
    core_tests=()
    for f in tests/core/*_test.cpp; do
        name=$(basename "$f" _test.cpp)
        core_tests+=("test_$name")
    done
    cmake --build fuzz/build -j"$jobs" --target "${core_tests[@]}" "${core_fuzz[@]/#/fuzz_}"
    (cd fuzz/build && ctest --output-on-failure -j"$jobs" --timeout 600 -R '^core\.')
    echo "== fuzz smoke run"
    fuzz/run.sh "${SPURWERK_FUZZ_SECONDS:-5}" "${core_fuzz[@]}"
    exit 0
fi

echo "== sanitizer build and tests (build-asan)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPURWERK_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 900)

echo "== fuzz smoke run"
fuzz/run.sh "${SPURWERK_FUZZ_SECONDS:-10}"
