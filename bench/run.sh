#!/usr/bin/env bash
# Measures Spurwerk on a generated diary beside the same work done by a baseline
# (a bare Qt window; the sqlite3 shell) and prints the ratios. Start-up and the
# shell are timed as whole runs, the window steps inside the process (see
# spurwerk_bench.cpp); each figure is the best of five.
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

. bench/best_ms.sh
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# A window step of the bench (best of five inside the process); its notes go to
# the log, which is shown when the step fails.
log=$(dirname "$folder")/bench.log
step() {
    "$bench" "$@" 5 2>>"$log" || { cat "$log" >&2; exit 1; }
}

# The statements the windows run, in the shell's dialect: search, its totals,
# search by KM, search by route, the diary report's query.
mapfile -t sql < <("$bench" queries)
[ "${#sql[@]}" -eq 5 ] || { echo "spurwerk_bench queries failed" >&2; exit 1; }
db=$folder/Spur.mdb
export_shell() { sqlite3 -separator ';' "$db" "SELECT * FROM [Rad Training]" >"$folder/daten-sqlite3.txt"; }

start=$(best_ms "$bench" startup "$folder")
bare=$(best_ms "$bench" bare)
browse=$(step browse "$folder")
shell=$(best_ms sqlite3 "$db" "SELECT * FROM [Rad Training] order by [DATUM]")
susort=$(step susort "$folder")
read -r search sortkm sortroute printout <<<"$susort"
shell_search=$(best_ms sqlite3 "$db" "${sql[0]} ${sql[1]}")
shell_km=$(best_ms sqlite3 "$db" "${sql[2]}")
shell_route=$(best_ms sqlite3 "$db" "${sql[3]}")
export=$(step export "$folder")
shell_export=$(best_ms export_shell)
report=$(step report "$folder")
shell_report=$(best_ms sqlite3 "$db" "${sql[4]}")
# The overview's status line (the year and the week of 16 December 2026), the calendar
# opened on that month and a month turned, beside the shell summing the same rides.
read -r status kal_open kal_turn <<<"$(step kalender "$folder")"
shell_status=$(best_ms sqlite3 "$db" "SELECT TOTAL(KM), TOTAL([MIN]), COUNT(*) FROM [Rad Training] WHERE Datum >= '2026-01-01' AND Datum < '2027-01-01'; SELECT TOTAL(KM), TOTAL([MIN]) FROM [Rad Training] WHERE Datum >= '2026-12-14' AND Datum < '2026-12-21'")
shell_month=$(best_ms sqlite3 "$db" "SELECT Datum, rowid, KM, [MIN], Art FROM [Rad Training] WHERE Datum >= '2026-11-30' AND Datum < '2027-01-04'; SELECT Datum, Strecke FROM NeuRennen WHERE Datum >= '2026-11-30' AND Datum < '2027-01-04'; SELECT Datum, Ort FROM ErgoTest WHERE Datum >= '2026-11-30' AND Datum < '2027-01-04'; SELECT CAST((julianday(substr(Datum, 1, 10)) - julianday('2026-11-30')) / 7 AS INTEGER) AS w, COUNT(*), TOTAL(KM), TOTAL([MIN]) FROM [Rad Training] WHERE Datum >= '2026-11-30' AND Datum < '2027-01-04' GROUP BY w")
# An old Jet diary of 30 000 rides taken over, beside the reader process alone.
jet=$(dirname "$folder")/alt.mdb
python3 bench/jetdiary.py tests/fixtures/jet/diary.mdb "$jet" 30000 >/dev/null
takeover=$(step takeover "$jet")
jetread=$(best_ms build/src/app/spurwerk-jetread "$jet" "Rad Training" Strecken NeuRennen ErgoTest)

# printf pads by bytes: a label with umlauts gets one more for each.
row() {
    local width=$((58 + $(printf %s "$1" | wc -c) - ${#1}))
    printf "%-${width}s %8s ms %8s ms %7s\n" "$1" "$2" "$3" "$(ratio "$2" "$3")"
}
printf '%-58s %10s %10s %7s\n' "Schritt ($rides Fahrten)" "Spurwerk" "Vergleich" "Faktor"
row "Start bis Übersicht (vs. leeres Qt-Fenster)" "$start" "$bare"
row "Browser: Refresh + letzter Datensatz (vs. sqlite3)" "$browse" "$shell"
row "Suchen: Aktualisieren, ganzer Zeitraum (vs. sqlite3+SUM)" "$search" "$shell_search"
row "Suchen: sortieren nach KM (vs. sqlite3 ORDER BY)" "$sortkm" "$shell_km"
row "Suchen: sortieren nach Strecke (vs. sqlite3 ORDER BY)" "$sortroute" "$shell_route"
row "Suchen: Drucken, spur.txt an den Drucker (vs. sqlite3+SUM)" "$printout" "$shell_search"
row "Export Tagebuch in Datei (vs. sqlite3 -separator ';')" "$export" "$shell_export"
row "Bericht Tagebuch bis Seite 1 (vs. sqlite3 Abfrage)" "$report" "$shell_report"
row "Statuszeile der Übersicht (vs. sqlite3 Jahr+Woche)" "$status" "$shell_status"
row "Kalender öffnen, Dezember 2026 (vs. sqlite3 Monat)" "$kal_open" "$shell_month"
row "Kalender: Monat weiter (vs. sqlite3 Monat)" "$kal_turn" "$shell_month"
row "Übernahme alter Jet-Datei, 30000 Fahrten (vs. nur Lesen)" "$takeover" "$jetread"
