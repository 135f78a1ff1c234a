#!/usr/bin/env bash
# clang-tidy (the checks of .clang-tidy) and clazy's checks of level 0 and 1 on C++ files
# the build compiles; a finding of either fails the run.
#
#   ci/tidy.sh            the files a change touches: changed since it left main, and
#                         not yet committed; on main itself (or where there is no main),
#                         those of the last commit, a merge's with all it brought
#   ci/tidy.sh BASE       the same against BASE (a branch, tag or commit)
#   ci/tidy.sh --all      every file (what .ci/run does)
#   ci/tidy.sh -- FILE... the files named
#
# A changed header brings the files that include it. Needs a build in build/ with
# compile_commands.json and the generated moc files (./test.sh makes one); installs clazy
# where it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
db=build/compile_commands.json
[ -f "$db" ] || {
    echo "ci/tidy.sh: no $db; build first (./test.sh)" >&2
    exit 2
}
command -v clazy-standalone >/dev/null || ./setup.sh --packages clazy
command -v clang-tidy >/dev/null || ./setup.sh --packages clang-tidy

# The files the build compiles, tracked by git (moc's output is generated, not ours).
mapfile -t compiled < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | sed "s|^$PWD/||" | sort -u)
mapfile -t tracked < <(git ls-files '*.cpp' | sort)
mapfile -t candidates < <(comm -12 <(printf '%s\n' "${compiled[@]}") <(printf '%s\n' "${tracked[@]}"))

if [ "${1:-}" = --all ]; then
    files=("${candidates[@]}")
    scope="every file"
elif [ "${1:-}" = -- ]; then
    shift
    files=("$@")
    scope="files named"
else
    base=${1:-main}
    from=$(git merge-base "$base" HEAD 2>/dev/null || true)
    if [ -z "$from" ] || [ "$from" = "$(git rev-parse HEAD)" ]; then
        from=$(git rev-parse HEAD^1)
        base="the last commit"
    fi
    mapfile -t changed < <({
        git diff --name-only --diff-filter=d "$from" -- '*.cpp' '*.h'
        git diff --name-only --diff-filter=d HEAD -- '*.cpp' '*.h'
    } | sort -u)
    wanted=()
    for f in "${changed[@]}"; do
        case "$f" in
        *.cpp) wanted+=("$f") ;;
        *.h)
            # Headers are checked through the files that include them ("layer/name.h" in
            # src/, or the bare name beside it).
            name=$(basename "$f")
            under_src=${f#src/}
            mapfile -t users < <(git grep -l -F -e "\"$under_src\"" -e "\"$name\"" -- '*.cpp' || true)
            wanted+=("${users[@]}")
            ;;
        esac
    done
    mapfile -t files < <(comm -12 <(printf '%s\n' "${wanted[@]}" | sort -u) <(printf '%s\n' "${candidates[@]}"))
    scope="changed since $base"
fi
if ((${#files[@]} == 0)); then
    echo "ci/tidy.sh: no C++ file to check ($scope)"
    exit 0
fi

# clang 14 names C++23 c++2b; the later -std wins over the build's gnu++23.
# Our own headers, below this folder: not those the build generates under build/ (moc's
# output, included by the tests, expands Qt's macros as they stand).
root=$(printf '%s' "$PWD" | sed 's/[][\\.^$*+?(){}|]/\\&/g')
headers="^$root/(src|tests|tools|bench|fuzz)/"
# Tests, tools and benchmarks may keep their fixtures in globals: clazy's
# non-pod-global-static is about the load time of the program, which they do not share.
check_one() {
    local checks=level1
    case "$1" in tests/* | tools/* | bench/*) checks=level1,no-non-pod-global-static ;; esac
    clang-tidy -p build --quiet --header-filter="$headers" --extra-arg=-std=c++2b "$1" 2>/dev/null | grep -E '^/.*: (warning|error): ' || true
    clazy-standalone -p "$db" -checks="$checks" --header-filter="$headers" --extra-arg=-std=c++2b "$1" 2>&1 |
        grep -E '^/.*: (warning|error): ' || true
}
export -f check_one
export headers db

echo "ci/tidy.sh: clang-tidy and clazy on ${#files[@]} files ($scope)"
start=$SECONDS
findings=$(printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} bash -c 'check_one "$1"' _ {} |
    sed "s|^$PWD/||" | sort -u)
echo "ci/tidy.sh: $((SECONDS - start)) s"
if [ -n "$findings" ]; then
    printf '%s\n' "$findings"
    printf 'ci/tidy.sh: %d findings\n' "$(printf '%s\n' "$findings" | wc -l)"
    exit 1
fi
echo "ci/tidy.sh: clean"
