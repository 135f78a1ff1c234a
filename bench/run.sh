#!/usr/bin/env bash
# Measures Spurwerk on a generated diary beside the same work done by a baseline
# (a bare Qt window; the sqlite3 shell) and prints the ratios.
# Usage: bench/run.sh [rides]   (default 100000; needs a build in build/)
set -euo pipefail
cd "$(dirname "$0")/.."
rides=${1:-100000}
bench=build/bench/spurwerk_bench
[ -x "$bench" ] || { echo "build first: ./setup.sh"; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
folder=$(mktemp -d)/Spur
trap 'rm -rf "$(dirname "$folder")"' EXIT
"$bench" generate "$folder" "$rides" >/dev/null

# Best of five wall-clock runs of a command, in milliseconds.
best_ms() {
    local best=""
    for _ in 1 2 3 4 5; do
        local s e
        s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
        local ms=$(( (e - s) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

start=$(best_ms "$bench" startup "$folder")
bare=$(best_ms "$bench" bare)
browse=$("$bench" browse "$folder" 5)
shell=$(best_ms sqlite3 "$folder/Spur.mdb" "SELECT * FROM [Rad Training] order by [DATUM]")

printf '%-52s %10s %10s %7s\n' "Schritt ($rides Fahrten)" "Spurwerk" "Vergleich" "Faktor"
printf '%-52s %8s ms %8s ms %7s\n' "Start bis Übersicht (vs. leeres Qt-Fenster)" "$start" "$bare" "$(ratio "$start" "$bare")"
printf '%-52s %8s ms %8s ms %7s\n' "Browser: Refresh + letzter Datensatz (vs. sqlite3)" "$browse" "$shell" "$(ratio "$browse" "$shell")"
