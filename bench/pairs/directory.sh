#!/usr/bin/env bash
# The address directory with complete data (four lines an entry, a header
# every page) of 100,000 records to ADDRESS.PRN beside awk doing the same
# from a dump.
set -euo pipefail
source "$(dirname "$0")/../report_pair.sh"
report_pair directory directory ADDRESS.PRN '
function header() {
  printf "\033P\022\r\n%35s\"L LIST\"\r\nPRINTED: 03/14/26%54s\r\n", "", "PAGE #: " ++page
  printf "%s\r\n", "==============================================================================="
  lines = 4
}
BEGIN { header() }
{
  if (lines >= 63) { printf "\014\r\n"; header() }
  printf "\017%-33s%-90s\r\n", $1 ", " $2, $3 ", " $4 ", " $5 ", " $6 ", " $7
  printf "      ID#: %-20sPhone 1: (%s) %-11s  Ext#: %-24sPhone 2: (%s) %-11s  Ext#: %s\r\n", $16, $9, $10, $11, $12, $13, $14
  printf "%33sComment: %s\r\n\022%s\r\n", "", $15, "=============================================================================="
  lines += 4
}
END { printf "\014\r\n" }'
