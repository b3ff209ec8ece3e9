#!/usr/bin/env bash
# The telephone list of 100,000 records to PHONE.PRN beside awk writing one
# line an entry and a header every sixty entries from a dump.
set -euo pipefail
source "$(dirname "$0")/../report_pair.sh"
report_pair phone phone PHONE.PRN '
function header() {
  printf "\022\033PTELEPHONE LIST%17sPRINTED: 03/14/26%23s\r\n\r\n", "", "PAGE #: " ++page
  printf "%s\r\n", "=============================================================================="
  lines = 0
}
BEGIN { printf "\r\n"; header() }
{
  if (lines == 60) { printf "\r\n\r\n\r\n"; header() }
  printf "%-32s (%s) %-8s %-6s (%s) %-8s %s\r\n", $1 ", " $2, $9, $10, $11, $12, $13, $14
  lines++
}
END { printf "\014\r\n" }'
