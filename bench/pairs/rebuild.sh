#!/usr/bin/env bash
# Index rebuild of 999,999 records (both indexes, as a start without index
# files does) against sqlite3 loading the same names and indexing them.
# CPU time (user + system), median of RUNS paired runs (default 3); the
# peak is zant's largest resident size in MB.
#
# env: ZANT_BUILD  a Release build folder (bench/zantgen, bench/zantrebuild)
#      BENCH_DIR   a scratch folder
#      RECORDS     list size (default 999999)
set -euo pipefail
: "${ZANT_BUILD:?a Release build folder}" "${BENCH_DIR:?a scratch folder}"
records=${RECORDS:-999999}
runs=${RUNS:-3}
work=$BENCH_DIR/rebuild
mkdir -p "$work"
"$ZANT_BUILD/bench/zantgen" "$work/L.LST" "$records" --names "$work/names.tsv" >/dev/null

cpu_of() {  # CMD...: "cpu_seconds peak_kb" of one run
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  awk '{printf "%.3f %d\n", $1 + $2, $3}' "$work/time"
}
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

: >"$work/ours"
: >"$work/theirs"
: >"$work/peak"
for _ in $(seq "$runs"); do
  read -r cpu peak < <(cpu_of "$ZANT_BUILD/bench/zantrebuild" "$work/L")
  echo "$cpu" >>"$work/ours"
  echo "$peak" >>"$work/peak"
  rm -f "$work/names.db"
  read -r cpu _ < <(cpu_of sqlite3 "$work/names.db" -cmd 'CREATE TABLE names(name TEXT, rec INTEGER, id INTEGER);' \
    -cmd '.mode tabs' -cmd ".import $work/names.tsv names" 'CREATE INDEX names_by_name ON names(name);')
  echo "$cpu" >>"$work/theirs"
done
ours=$(median <"$work/ours")
theirs=$(median <"$work/theirs")
peak=$(sort -g "$work/peak" | tail -n 1)
awk -v o="$ours" -v t="$theirs" -v p="$peak" -v n="$records" 'BEGIN {
  printf "rebuild_%d\t%.3f\tsqlite3\t%.3f\t%.2f\t%.1f\n", n, o, t, (t > 0 ? o / t : 0), p / 1024 }'
