#!/usr/bin/env bash
# A diary whose rides all have recordings beside the same rides without them: every step of
# the windows that reads no sample must take as long on both. Both diaries are made through
# the import's own store (samples, figures, thinned tracks, laps, climbs, best efforts) and
# kept in bench/.cache between runs; each run works on copies.
# Usage: bench/recordings.sh [rides]   (default 10 000 rides of 1 to 5 hours at 1 Hz;
# needs build/bench/spurwerk_bench and build/bench/form_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
rides=${1:-10000}
bench=build/bench/spurwerk_bench
form=build/bench/form_bench
for b in "$bench" "$form"; do
    [ -x "$b" ] || { echo "build first: cmake --build build --target spurwerk_bench form_bench"; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# The diaries, made once (the recorded one takes some minutes) and kept; a new generator
# version makes them again.
version=2
cache=bench/.cache/recordings-$rides-v$version
for kind in ohne mit; do
    if [ ! -f "$cache/$kind/fertig" ]; then
        mode=$([ "$kind" = mit ] && echo recorded || echo unrecorded)
        mkdir -p "$cache/$kind"
        echo "making the diary $kind Aufzeichnungen ($rides rides) in $cache/$kind" >&2
        "$bench" "$mode" "$cache/$kind/Spur" "$rides" >&2
        touch "$cache/$kind/fertig"
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plain=$work/ohne/Spur
recorded=$work/mit/Spur
mkdir -p "$work/ohne" "$work/mit"
cp -r "$cache/ohne/Spur" "$plain"
cp -r "$cache/mit/Spur" "$recorded"

. bench/best_ms.sh
step() { "$bench" "$@" 5 2>/dev/null; }
formstep() { "$form" form "$1" 5 2>/dev/null | awk -v k="$2" '$1 == k { print $2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

row() {
    local width=$((52 + $(printf %s "$1" | wc -c) - ${#1}))
    printf "%-${width}s %10s %10s %7s\n" "$1" "$2" "$3" "$(ratio "$3" "$2")"
}
size() { du -k "$1/Spur.mdb" | cut -f1; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-52s %10s %10s %7s\n' "Schritt ($rides Fahrten, ms)" "ohne" "mit Aufz." "Faktor"
row "Größe des Tagebuchs (KB)" "$(size "$plain")" "$(size "$recorded")"
row "Start bis Übersicht mit Statuszeile" "$(best_ms "$bench" startup "$plain")" "$(best_ms "$bench" startup "$recorded")"
row "Browser: Refresh + letzter Datensatz" "$(step browse "$plain")" "$(step browse "$recorded")"
read -r s1 _ _ _ <<<"$(step susort "$plain")"
read -r s2 _ _ _ <<<"$(step susort "$recorded")"
row "Suchen: Aktualisieren mit Summen, ganzer Zeitraum" "$s1" "$s2"
row "Bericht Tagebuch bis Seite 1" "$(step report "$plain")" "$(step report "$recorded")"
row "Form: Fenster öffnen" "$(formstep "$plain" oeffnen)" "$(formstep "$recorded" oeffnen)"
row "Form: \"alles\"" "$(formstep "$plain" zeitraum_alles)" "$(formstep "$recorded" zeitraum_alles)"
# The calendar's step first gives both diaries a goal, bikes and parts, and a recording to each
# ride of the last 100 days that has none; the material window is measured after it.
read -r st1 ko1 kt1 <<<"$(step kalender "$plain")"
read -r st2 ko2 kt2 <<<"$(step kalender "$recorded")"
row "Statuszeile der Übersicht" "$st1" "$st2"
row "Kalender öffnen, Dezember 2026" "$ko1" "$ko2"
row "Kalender: Monat weiter" "$kt1" "$kt2"
row "Material öffnen" "$(step material "$plain")" "$(step material "$recorded")"
