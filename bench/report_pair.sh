# Sourced by bench/pairs/{labels,cards,directory,phone}.sh: one report of
# 100,000 records to its print file beside an awk program that writes text
# of about the same size from a text dump of the same records.
#
# report_pair JOB REPORT PRINT_FILE AWK_PROGRAM
#   runs `zantreport L REPORT` and `awk -F'\t' AWK_PROGRAM L.TSV` paired,
#   RUNS times (default 3), and prints the contract line
#   JOB <ours_s> awk <reference_s> <ratio> <peak_MB>
#   with the medians of the CPU times (user + system: on a shared machine
#   far steadier than wall time) and of our peak memory; the sizes of both
#   outputs and the median wall times go to standard error.
report_pair() {
  local job=$1 report=$2 print_file=$3 program=$4
  local build=${ZANT_BUILD:?set ZANT_BUILD to a Release build folder}
  local work=${BENCH_DIR:?set BENCH_DIR to a scratch folder}/$job
  local records=${RECORDS:-100000} runs=${RUNS:-3}
  local gen=$build/bench/zantgen tool=$build/bench/zantreport
  for t in "$gen" "$tool" awk /usr/bin/time; do
    command -v "$t" >/dev/null || { echo "missing: $t" >&2; return 1; }
  done
  mkdir -p "$work"
  (
    cd "$work"
    rm -f L.LST L.NAM L.NUM
    "$gen" L.LST "$records" >/dev/null
    "$tool" L dump L.TSV
    "$tool" L "$report" >/dev/null  # builds the indexes
    local ours=() theirs=() peaks=() ours_wall=() theirs_wall=() w u s m
    for _ in $(seq "$runs"); do
      /usr/bin/time -f "%e %U %S %M" -o time.ours "$tool" L "$report" >/dev/null
      /usr/bin/time -f "%e %U %S %M" -o time.ref awk -F'\t' "$program" L.TSV >ref.out
      read -r w u s m <time.ours
      ours+=("$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')")
      ours_wall+=("$w")
      peaks+=("$m")
      read -r w u s _ <time.ref
      theirs+=("$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }')")
      theirs_wall+=("$w")
    done
    median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
    local o r p
    o=$(median "${ours[@]}")
    r=$(median "${theirs[@]}")
    p=$(median "${peaks[@]}")
    echo "$job: $(stat -c %s "$print_file") bytes from zant, $(stat -c %s ref.out) from awk;" \
      "wall $(median "${ours_wall[@]}") s against $(median "${theirs_wall[@]}") s" >&2
    awk -v job="$job" -v o="$o" -v r="$r" -v p="$p" \
      'BEGIN { printf "%s\t%.2f\tawk\t%.2f\t%.2f\t%.1f\n", job, o, r, (r > 0 ? o / r : 0), p / 1024 }'
  )
}
