#!/usr/bin/env bash
# Toolbox jobs benchmark: merge of two generated lists (10k and 100k
# records, about 5 % erased, the second list sharing the first's seed so it
# repeats many of its addresses) and extraction of one state range from the
# 100k list, each beside a reference over the same data:
#   merge   - `sort -u` of the two lists' duplicate keys (LC_ALL=C)
#   extract - awk selecting the same state range from a text dump of the
#             records and writing the matching lines
# Prints the best of RUNS runs (least CPU) and the ratios zanttool/reference.
#
#   toolbox/bench/toolbox_jobs.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/rel (Release; build zantgen and zanttoolbench).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/rel}" && pwd)
runs=${RUNS:-3}
gen=$build/bench/zantgen
tool=$build/toolbox/bench/zanttoolbench
for t in "$gen" "$tool" sort awk /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "missing: $t" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # the working files go beside the output list

# best_of CMD...: "wall cpu" of the run with the least CPU (user + system).
best_of() {
  local best=""
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >"$work/out"
    local line
    line=$(awk '{printf "%.3f %.3f\n", $1, $2 + $3}' "$work/time")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN{split(a,x," ");split(b,y," ");exit !(x[2]<y[2])}'; then
      best=$line
    fi
  done
  echo "$best"
}

report() {  # name zanttool-wall zanttool-cpu ref-wall ref-cpu
  awk -v n="$1" -v zw="$2" -v zc="$3" -v rw="$4" -v rc="$5" 'BEGIN {
    printf "%-24s | %7.3fs %7.3fs | %7.3fs %7.3fs | %6.2f %6.2f\n", n, zw, zc, rw, rc,
      (rw > 0 ? zw / rw : 0), (rc > 0 ? zc / rc : 0) }'
}

"$gen" A.LST 10000 --seed 1 --erased 5
"$gen" B.LST 100000 --seed 1 --erased 5
"$tool" keys A.LST >A.keys
"$tool" keys B.LST >B.keys
"$tool" states B.LST >B.states

printf "%-24s | %-17s | %-17s | %s\n" job "zanttool wall/cpu" "reference wall/cpu" "ratio wall/cpu"
read -r zw zc < <(best_of "$tool" merge A.LST B.LST OUT.LST)
read -r rw rc < <(best_of env LC_ALL=C sort -u -o SORTED.keys A.keys B.keys)
echo "merge: $(($(stat -c %s OUT.LST) / 264 - 1)) records out of 110000 (sort -u: $(wc -l <SORTED.keys) keys)" >&2
report "merge 10k + 100k" "$zw" "$zc" "$rw" "$rc"

read -r zw zc < <(best_of "$tool" extract B.LST EXT.LST 6 C N)
read -r rw rc < <(best_of env LC_ALL=C awk -F'\t' '$1 >= "C" && $1 < "N\200" {print $2 > "EXT.txt"}' B.states)
echo "extract: $(($(stat -c %s EXT.LST) / 264 - 1)) records (awk: $(wc -l <EXT.txt) lines)" >&2
report "extract 100k (state C-N)" "$zw" "$zc" "$rw" "$rc"
