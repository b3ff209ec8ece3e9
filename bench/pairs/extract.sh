#!/usr/bin/env bash
# Extraction of a state range (C to N) from a generated 100k list, beside
# awk selecting the same range from a text dump of the records ("STATE<TAB>
# record bytes as hex") and writing the matching lines.
set -euo pipefail
source "$(dirname "$0")/../pair_lib.sh"
make_list B100K.LST 100000
[ -f B100K.states ] || "$tool" states B100K.LST >B100K.states
prepare() { rm -f EXT.LST EXT.txt; }
OURS=("$tool" extract B100K.LST EXT.LST 6 C N)
REFERENCE=(env LC_ALL=C awk -F'\t' '$1 >= "C" && $1 < "N\200" {print $2 > "EXT.txt"}' B100K.states)
pair extract_100k "awk"
