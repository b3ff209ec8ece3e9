#!/usr/bin/env bash
# Import and export benchmark: a generated list of COUNT records (100,000 by
# default) is exported as CSV by `zant export`, against sqlite3 writing the
# same rows from a table as CSV; the CSV is imported into an empty list by
# `zant import`, against sqlite3's `.import` of it into a table followed by
# an index on the names. Prints the best of RUNS runs (by CPU time) and the
# ratios.
#
#   bench/transfer.sh [BUILD_DIR] [COUNT]
#
# BUILD_DIR defaults to build/rel (a Release build with zant and zantgen).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/rel}
count=${2:-100000}
runs=${RUNS:-3}
zant=$build/zant
gen=$build/bench/zantgen
for tool in "$zant" "$gen" sqlite3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/best_of.sh
source "$root/bench/best_of.sh"

"$gen" "$work/L.LST" "$count" >/dev/null
"$zant" export "$work/L" -o "$work/list.csv" 2>/dev/null
sqlite3 "$work/ref.db" -cmd '.mode csv' ".import $work/list.csv rows"

read -r ew ec _ _ < <(best_of "$zant" export "$work/L" -o "$work/out.csv")
read -r sew sec _ _ < <(best_of sh -c "sqlite3 '$work/ref.db' -csv -header 'SELECT * FROM rows;' > '$work/ref.csv'")
read -r iw ic _ _ < <(best_of sh -c "rm -f '$work'/N.*; '$zant' import '$work/N' '$work/list.csv'")
read -r siw sic _ _ < <(best_of sh -c "rm -f '$work/imp.db' && sqlite3 '$work/imp.db' -cmd '.mode csv' \
  -cmd '.import $work/list.csv rows' 'CREATE INDEX rows_by_name ON rows(\"Last Name\", \"First Name\");'")

printf "%-8s | %-7s | %-17s | %-17s | %s\n" records job "zant wall/cpu" "sqlite3 wall/cpu" "ratio wall/cpu"
awk -v n="$count" -v zw="$ew" -v zc="$ec" -v sw="$sew" -v sc="$sec" 'BEGIN {
  printf "%-8d | %-7s | %6.2fs %6.2fs  | %6.2fs %6.2fs  | %5.2f %5.2f\n", n, "export", zw, zc, sw, sc, zw / sw, zc / sc }'
awk -v n="$count" -v zw="$iw" -v zc="$ic" -v sw="$siw" -v sc="$sic" 'BEGIN {
  printf "%-8d | %-7s | %6.2fs %6.2fs  | %6.2fs %6.2fs  | %5.2f %5.2f\n", n, "import", zw, zc, sw, sc, zw / sw, zc / sc }'
