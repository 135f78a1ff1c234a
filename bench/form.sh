#!/usr/bin/env bash
# The window "Form" on a generated diary beside the sqlite3 shell summing the same rides
# per day. Usage: bench/form.sh [rides]   (default 100000; needs build/bench/form_bench)
set -euo pipefail
cd "$(dirname "$0")/.."
rides=${1:-100000}
bench=build/bench/form_bench
[ -x "$bench" ] || { echo "build first: cmake --build build --target form_bench"; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
folder=$(mktemp -d)/Spur
trap 'rm -rf "$(dirname "$folder")"' EXIT
"$bench" generate "$folder" "$rides"
query=$("$bench" query)
day=$(date +%F)
# The shell's figures: the median of five whole runs of the process.
median() { sort -n | sed -n 3p; }
sums=$(for _ in 1 2 3 4 5; do
    s=$(date +%s%N); sqlite3 "$folder/Spur.mdb" "$query" >/dev/null; e=$(date +%s%N)
    echo $(( (e - s) / 1000000 ))
done | median)
# A ride stored and its day summed again, as the open window reads it.
stored=$(for _ in 1 2 3 4 5; do
    s=$(date +%s%N)
    sqlite3 "$folder/Spur.mdb" "INSERT INTO [Rad Training] (Datum, MIN) VALUES ('$day', 60);
        SELECT Datum, TOTAL(MIN) FROM [Rad Training] WHERE Datum >= '$day' AND Datum < '$day~' GROUP BY Datum;" >/dev/null
    e=$(date +%s%N)
    echo $(( (e - s) / 1000000 ))
done | median)
echo "Form ($rides Fahrten, best of 5, ms)"
"$bench" form "$folder" 5
echo "sqlite3_tagessummen $sums"
echo "sqlite3_fahrt_und_tag $stored"
