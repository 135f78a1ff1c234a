#!/usr/bin/env bash
# A diary whose rides all have recordings beside the same diary without them: start-up,
# the ride browser, the search and the diary report read no sample, so they must take as
# long on both; and deleting a ride with its recording through the browser's source.
# Usage: bench/recordings.sh [rides] [samples]   (default 3000 rides of 10 000 samples,
# 30 million samples; needs build/bench/spurwerk_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
rides=${1:-3000}
samples=${2:-10000}
bench=build/bench/spurwerk_bench
[ -x "$bench" ] || { echo "build first: cmake --build build --target spurwerk_bench"; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plain=$work/ohne/Spur
recorded=$work/mit/Spur
"$bench" generate "$plain" "$rides" >/dev/null
mkdir -p "$(dirname "$recorded")"
cp -r "$plain" "$recorded"
"$bench" recordings "$recorded" "$samples"

. bench/best_ms.sh
step() { "$bench" "$@" 5 2>/dev/null; }

row() {
    local width=$((52 + $(printf %s "$1" | wc -c) - ${#1}))
    printf "%-${width}s %10s %10s\n" "$1" "$2" "$3"
}
size() { du -k "$1/Spur.mdb" | cut -f1; }
printf '%-52s %10s %10s\n' "Schritt ($rides Fahrten, ms)" "ohne" "mit Aufz."
row "Größe des Tagebuchs (KB)" "$(size "$plain")" "$(size "$recorded")"
row "Start bis Übersicht" "$(best_ms "$bench" startup "$plain")" "$(best_ms "$bench" startup "$recorded")"
row "Browser: Refresh + letzter Datensatz" "$(step browse "$plain")" "$(step browse "$recorded")"
read -r s1 _ _ _ <<<"$(step susort "$plain")"
read -r s2 _ _ _ <<<"$(step susort "$recorded")"
row "Suchen: Aktualisieren, ganzer Zeitraum" "$s1" "$s2"
row "Bericht Tagebuch bis Seite 1" "$(step report "$plain")" "$(step report "$recorded")"
row "Fahrt löschen (mit Aufzeichnung)" "$(step deleteride "$plain")" "$(step deleteride "$recorded")"
row "sqlite3: DELETE einer Fahrt (Trigger)" "$(best_ms sqlite3 "$plain/Spur.mdb" "DELETE FROM [Rad Training] WHERE rowid = (SELECT max(rowid) FROM [Rad Training])")" "$(best_ms sqlite3 "$recorded/Spur.mdb" "DELETE FROM [Rad Training] WHERE rowid = (SELECT max(rowid) FROM [Rad Training])")"
