#!/usr/bin/env bash
# Fails when a C++ file the repository tracks differs from what clang-format makes of it
# under the .clang-format at the root. Lists the files; `clang-format -i <file>` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    printf 'clang-format: %d of %d files differ:\n' "${#bad[@]}" "${#files[@]}"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "clang-format: ${#files[@]} files as .clang-format wants them"
