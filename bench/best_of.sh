# Sourced by the benchmark scripts; needs $runs and $work set.
#
# best_of CMD...: runs CMD $runs times, prints "wall cpu peakKB own" of the
# run with the least CPU time (user + system); own is the CPU time the
# command itself reports as "label seconds" on its standard output
# (zantrebuild: the rebuild alone), else the measured CPU time.
best_of() {
  local best=""
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err"
    local line own
    own=$(awk 'NF == 2 {print $2}' "$work/out")
    line=$(awk -v own="$own" '{printf "%.2f %.2f %d %s\n", $1, $2 + $3, $4, (own == "" ? $2 + $3 : own)}' "$work/time")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN{split(a,x," ");split(b,y," ");exit !(x[2]<y[2])}'; then
      best=$line
    fi
  done
  echo "$best"
}
