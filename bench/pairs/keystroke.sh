#!/usr/bin/env bash
# What a character typed into a field costs the terminal: bytes received and
# write() calls made by zant, median over the characters of a name typed
# into a new record, against the ideal of the changed cell and a cursor
# move (9 bytes) in one write. The columns carry bytes and calls, not seconds.
#
# env: ZANT_BUILD  a Release build folder (zant); BENCH_DIR  a scratch folder
# Needs python3; strace for the write() count ("-" without it).
set -euo pipefail
: "${ZANT_BUILD:?a Release build folder}" "${BENCH_DIR:?a scratch folder}"
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$BENCH_DIR"
zant=$(find "$ZANT_BUILD" -type f -name zant -perm -u+x | head -n 1)
[ -n "$zant" ] || { echo "keystroke: no zant in $ZANT_BUILD" >&2; exit 1; }
runs=${RUNS:-3}
: >"$BENCH_DIR/keystroke"
for _ in $(seq "$runs"); do
  TMPDIR=$BENCH_DIR python3 "$root/bench/keystroke_probe.py" "$zant" >>"$BENCH_DIR/keystroke"
done
sort -g "$BENCH_DIR/keystroke" | awk '{b[NR] = $1; w[NR] = $2} END {
  m = int((NR + 1) / 2)
  printf "keystroke_bytes\t%s\tideal\t9\t%.2f\t-\n", b[m], b[m] / 9
  if (w[m] == "-") printf "keystroke_writes\t-\tideal\t1\t-\t-\n"
  else printf "keystroke_writes\t%s\tideal\t1\t%.2f\t-\n", w[m], w[m] }'
