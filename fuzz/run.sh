#!/usr/bin/env bash
# Builds the fuzz targets with clang (the main project with -DSPURWERK_FUZZ=ON, in
# fuzz/build) and runs each for SECONDS (default 60).
# Seeds come from fuzz/corpus/<target>/ and the fixtures a target reads (see below); inputs found on the
# way go to fuzz/build/corpus/<target>/, crashes to fuzz/build/findings/<target>/.
# Usage: fuzz/run.sh [SECONDS] [target...]     Exit status 1 when any target found a fault.
#        fuzz/run.sh --configure-only            only configures fuzz/build
set -uo pipefail
cd "$(dirname "$0")"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=true
configure_only=0
[ "${1:-}" = --configure-only ] && configure_only=1 && shift
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(regional numberpattern jetsql recordfile reporttemplate calcwindows jetread fitdecoder trackxml recording)
fi

# A build folder of the former stand-alone fuzz project is configured anew.
if ! grep -q '^SPURWERK_FUZZ:BOOL=ON' build/CMakeCache.txt 2>/dev/null; then
    rm -rf build/CMakeCache.txt build/CMakeFiles build/build.ninja
    mkdir -p build
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    CXX=clang++ cmake -S .. -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPURWERK_FUZZ=ON "${launcher[@]}" \
        >build/configure.log 2>&1 || { cat build/configure.log; exit 2; }
fi
[ "$configure_only" = 0 ] || exit 0
cmake --build build -j2 --target "${targets[@]/#/fuzz_}" || exit 2

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
failed=0
printf '%-14s %10s %8s %s\n' target inputs corpus result
for t in "${targets[@]}"; do
    mkdir -p "build/corpus/$t" "build/findings/$t"
    extra=()
    # Jet files are whole pages; the reader needs room for a few of them.
    [ "$t" = jetread ] && extra=(-max_len=131072 -timeout=30)
    # Seeds: fuzz/corpus/<target> where a target has seeds of its own, and the test
    # fixtures or report templates it reads, named here rather than copied.
    seeds=()
    [ -d "corpus/$t" ] && seeds+=("corpus/$t")
    case "$t" in
    fitdecoder) seeds+=(../tests/fixtures/fit) ;;
    jetread) seeds+=(../tests/fixtures/jet) ;;
    trackxml) seeds+=(../tests/fixtures/track) ;;
    reporttemplate) seeds+=(../reports) ;;
    esac
    log="build/findings/$t/run.log"
    ./build/fuzz/fuzz_"$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build/findings/$t/" "${extra[@]}" \
        "build/corpus/$t" "${seeds[@]}" >"$log" 2>&1
    rc=$?
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    size=$(ls "build/corpus/$t" | wc -l)
    if [ $rc -eq 0 ]; then result=ok; else result="FAULT (see $log)"; failed=1; fi
    printf '%-14s %10s %8s %s\n' "$t" "${inputs:-?}" "$size" "$result"
done
exit $failed
