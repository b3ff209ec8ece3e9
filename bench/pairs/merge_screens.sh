#!/usr/bin/env bash
# Merge of 10k + 100k generated lists through the toolbox screens (memory
# screen, scripted keys, the real clock), beside the same job without
# screens.
set -euo pipefail
source "$(dirname "$0")/../pair_lib.sh"
make_list A10K.LST 10000
make_list B100K.LST 100000
prepare() { rm -f OUT.LST; }
OURS=("$tool" merge-screens A10K B100K OUT)
REFERENCE=("$tool" merge A10K.LST B100K.LST OUT.LST)
pair merge_screens_10k_100k "merge without screens"
