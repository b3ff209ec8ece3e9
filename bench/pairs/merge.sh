#!/usr/bin/env bash
# Merge of two generated lists (10k + 100k, 100k + 1M) without screens,
# beside `LC_ALL=C sort -u` of the same records' duplicate keys.
set -euo pipefail
source "$(dirname "$0")/../pair_lib.sh"
make_list A10K.LST 10000
make_list B100K.LST 100000
make_list C1M.LST 1000000
for l in A10K B100K C1M; do [ -f $l.keys ] || "$tool" keys $l.LST >$l.keys; done
prepare() { rm -f OUT.LST SORTED.keys; }

OURS=("$tool" merge A10K.LST B100K.LST OUT.LST)
REFERENCE=(env LC_ALL=C sort -u -o SORTED.keys A10K.keys B100K.keys)
pair merge_10k_100k "sort -u"

OURS=("$tool" merge B100K.LST C1M.LST OUT.LST)
REFERENCE=(env LC_ALL=C sort -u -o SORTED.keys B100K.keys C1M.keys)
pair merge_100k_1m "sort -u"
