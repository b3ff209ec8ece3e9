#!/usr/bin/env bash
# Mailing labels to PDF: 100,000 labels of a generated list on 3x10 sheets
# (3,334 pages), as a preview (--no-count), median of 3 runs; and 10,000
# labels, to show that the peak memory hardly grows with the labels.
# Times are CPU seconds (user + system): on a shared machine wall time
# measures the other jobs.
# The reference is glabels-3-batch with a CSV merge of the same addresses
# when a merge document for it is given in GLABELS_DOCUMENT (its document
# format is gLabels' own); otherwise the reference columns read "-".
#
#   ZANT_BUILD=build/rel BENCH_DIR=/tmp/bench bench/pairs/pdf_labels.sh
set -euo pipefail
: "${ZANT_BUILD:?a Release build folder}" "${BENCH_DIR:?a scratch folder}"
zant=$(realpath "$ZANT_BUILD/zant")
zantgen=$(realpath "$ZANT_BUILD/bench/zantgen")
mkdir -p "$BENCH_DIR"
cd "$BENCH_DIR"
export XDG_CONFIG_HOME="$BENCH_DIR/conf" PAPERSIZE=letter

# median_run OUT CMD...: "cpu_seconds peak_MB" of the median of 3 runs.
median_run() {
  local out=$1; shift
  for _ in 1 2 3; do
    /usr/bin/time -f "%U %S %M" -o time.txt "$@" >/dev/null 2>err.txt || { cat err.txt >&2; return 1; }
    awk '{printf "%.2f %d\n", $1 + $2, $3}' time.txt
  done | sort -n | sed -n 2p | awk '{printf "%.2f %.0f\n", $1, $2 / 1024}' >"$out"
}

reference() {
  local count=$1
  if [ -z "${GLABELS_DOCUMENT:-}" ] || ! command -v glabels-3-batch >/dev/null; then
    echo "- -"
    return
  fi
  "$zant" export "L$count" -o "L$count.csv" 2>/dev/null
  median_run ref.txt glabels-3-batch -i "L$count.csv" -o "ref$count.pdf" -s 100000 "$GLABELS_DOCUMENT"
  cut -d' ' -f1 ref.txt
}

for count in 100000 10000; do
  rm -f "L$count".*
  "$zantgen" "L$count.LST" "$count" --seed 7 >/dev/null
  median_run ours.txt "$zant" labels "L$count" --sheet letter-3x10 --no-count -o "L$count.pdf"
  read -r ours_s ours_mb <ours.txt
  read -r ref_s _ < <(reference "$count")
  ratio=-
  [ "$ref_s" != "-" ] && ratio=$(awk -v a="$ours_s" -v b="$ref_s" 'BEGIN{printf "%.2f", a / b}')
  printf 'pdf_labels_%dk\t%s\tglabels-3-batch\t%s\t%s\t%s\n' $((count / 1000)) "$ours_s" "$ref_s" "$ratio" "$ours_mb"
done
