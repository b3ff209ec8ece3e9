#!/usr/bin/env bash
# Runs every benchmark pair (bench/pairs/*.sh) and prints one table of
# ratios. Each pair prints tab-separated lines:
#   job  ours_s  reference  reference_s  ratio  peak_MB
#
#   bench/run_all.sh [RELEASE_BUILD_DIR [SCRATCH_DIR]]
#
# The build folder defaults to build/rel (cmake -DCMAKE_BUILD_TYPE=Release;
# build everything, or at least the programs the pairs name). RUNS sets the
# paired runs per pair (default 3). A pair that fails is reported and the
# rest still run; the exit status is then 1.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export ZANT_BUILD=$(cd "${1:-$root/build/rel}" && pwd) || exit 2
scratch=${2:-$(mktemp -d)}
[ -n "${2:-}" ] || trap 'rm -rf "$scratch"' EXIT
failed=0
lines=""
for script in "$root"/bench/pairs/*.sh; do
  name=$(basename "$script" .sh)
  # Each pair has a folder of its own, kept across pairs of one run.
  if out=$(BENCH_DIR="$scratch/$name" "$script"); then
    lines+="$out"$'\n'
  else
    echo "pair $name failed" >&2
    lines+="$name"$'\tfailed\t-\t-\t-\t-\n'
    failed=1
  fi
done
{
  printf 'job\tours_s\treference\treference_s\tratio\tpeak_MB\n'
  printf '%s' "$lines"
} | column -t -s $'\t'
exit $failed
