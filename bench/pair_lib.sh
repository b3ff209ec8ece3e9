# Sourced by the pair scripts (bench/pairs/*.sh). Needs ZANT_BUILD (a Release
# build folder) and BENCH_DIR (a scratch folder, made if missing). A pair
# script sets the arrays OURS and REFERENCE (the two commands, run in
# BENCH_DIR), may define `prepare` (run before every timed command, not
# timed), then calls `pair JOB REFERENCE_NAME`.
#
# Times are CPU seconds (user + system) from /usr/bin/time, the median of
# RUNS (default 3) paired runs, ours and the reference taking turns; the
# peak is our largest resident set, in MB.
: "${ZANT_BUILD:?set ZANT_BUILD to a Release build folder}" "${BENCH_DIR:?set BENCH_DIR to a scratch folder}"
RUNS=${RUNS:-3}
ZANT_BUILD=$(cd "$ZANT_BUILD" && pwd)
mkdir -p "$BENCH_DIR"
BENCH_DIR=$(cd "$BENCH_DIR" && pwd)
gen=$ZANT_BUILD/bench/zantgen
tool=$ZANT_BUILD/toolbox/bench/zanttoolbench
for t in "$gen" "$tool" /usr/bin/time; do
  [ -x "$t" ] || { echo "missing: $t (build zantgen and zanttoolbench)" >&2; exit 1; }
done
cd "$BENCH_DIR"

# cpu_of CMD...: "cpu_seconds peak_kb" of one run.
cpu_of() {
  if ! /usr/bin/time -f "%U %S %M" -o "$BENCH_DIR/.time" "$@" >"$BENCH_DIR/.out" 2>"$BENCH_DIR/.err"; then
    echo "failed: $*" >&2
    cat "$BENCH_DIR/.err" >&2
    return 1
  fi
  awk '{printf "%.3f %d\n", $1 + $2, $3}' "$BENCH_DIR/.time"
}

median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2)}'; }

pair() {
  local job=$1 refname=$2 i line ours="" refs="" peak=0
  for ((i = 0; i < RUNS; i++)); do
    if declare -F prepare >/dev/null; then prepare; fi
    line=$(cpu_of "${OURS[@]}")
    ours+="${line% *}"$'\n'
    if ((${line#* } > peak)); then peak=${line#* }; fi
    if declare -F prepare >/dev/null; then prepare; fi
    line=$(cpu_of "${REFERENCE[@]}")
    refs+="${line% *}"$'\n'
  done
  local o r
  o=$(printf '%s' "$ours" | median)
  r=$(printf '%s' "$refs" | median)
  awk -v j="$job" -v o="$o" -v n="$refname" -v r="$r" -v p="$peak" 'BEGIN {
    printf "%s\t%.3f\t%s\t%.3f\t%s\t%.1f\n", j, o, n, r, (r > 0 ? sprintf("%.2f", o / r) : "-"), p / 1024 }'
}

# make_list NAME COUNT: a generated list (seed 1, about 5 % erased), made
# once per BENCH_DIR. Lists of one seed share their first records, so a
# merge of two of them meets many duplicates.
make_list() {
  [ -f "$1" ] || "$gen" "$1" "$2" --seed 1 --erased 5
}
