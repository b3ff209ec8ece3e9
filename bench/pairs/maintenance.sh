#!/usr/bin/env bash
# File maintenance of a generated 100k list (a fresh copy each run), beside
# `LC_ALL=C sort -u` of the same records' duplicate keys.
set -euo pipefail
source "$(dirname "$0")/../pair_lib.sh"
make_list B100K.LST 100000
[ -f B100K.keys ] || "$tool" keys B100K.LST >B100K.keys
prepare() { rm -f M.OLD M.TMP SORTED.keys; cp B100K.LST M.LST; }
OURS=("$tool" maintenance M.LST)
REFERENCE=(env LC_ALL=C sort -u -o SORTED.keys B100K.keys)
pair maintenance_100k "sort -u"
