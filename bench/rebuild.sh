#!/usr/bin/env bash
# Rebuild benchmark: generates lists of 10k, 100k and 999,999 records with
# zantgen, rebuilds both indexes of each with zantrebuild (counter on and
# off) and loads the same names into sqlite3 with an index on them; prints
# the best of RUNS runs of each and the ratios.
#
#   bench/rebuild.sh [BUILD_DIR] [SIZES...]
#
# BUILD_DIR defaults to build/data-rel (configure it with
# -DCMAKE_BUILD_TYPE=Release and build zantgen and zantrebuild). CPU time is
# user + system time; on a shared machine it is steadier than wall time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/data-rel}
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 100000 999999)
runs=${RUNS:-3}
gen=$build/bench/zantgen
rebuild=$build/bench/zantrebuild
for tool in "$gen" "$rebuild" sqlite3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/best_of.sh
source "$root/bench/best_of.sh"

# The reference: the same names (name part, record number, ID) loaded into
# a table, then an index on the names.
sqlite_load=(sh -c "rm -f '$work/names.db' && sqlite3 '$work/names.db' \
  -cmd 'CREATE TABLE names(name TEXT, rec INTEGER, id INTEGER);' -cmd '.mode tabs' \
  -cmd '.import $work/names.tsv names' 'CREATE INDEX names_by_name ON names(name);'")

printf "%-8s | %-22s | %-15s | %-15s | %-13s | %s\n" records "zant wall/cpu/peak" "rebuild cpu on/off" "sqlite wall/cpu" "ratio wall/cpu" "counter cost"
for n in "${sizes[@]}"; do
  "$gen" "$work/L.LST" "$n" --names "$work/names.tsv"
  read -r zw zc zm zo < <(best_of "$rebuild" "$work/L")
  read -r _ _ _ no < <(best_of "$rebuild" "$work/L" --no-counter)
  read -r sw sc _ _ < <(best_of "${sqlite_load[@]}")
  awk -v n="$n" -v zw="$zw" -v zc="$zc" -v zm="$zm" -v zo="$zo" -v no="$no" -v sw="$sw" -v sc="$sc" 'BEGIN {
    printf "%-8d | %6.2fs %6.2fs %6.1fMB | %6.3fs %6.3fs | %6.2fs %6.2fs | %5.2f %5.2f   | %+.1f%%\n",
      n, zw, zc, zm / 1024, zo, no, sw, sc, (sw > 0 ? zw / sw : 0), (sc > 0 ? zc / sc : 0), (no > 0 ? (zo - no) / no * 100 : 0) }'
done
