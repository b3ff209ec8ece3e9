#!/usr/bin/env bash
# Labels, 3 across, of 100,000 records to LABEL.PRN beside awk writing the
# same rows of five lines from a dump.
set -euo pipefail
source "$(dirname "$0")/../report_pair.sh"
report_pair labels labels LABEL.PRN '
function row() {
  printf "\022\033P\r\n"
  for (i = 1; i <= 5; i++) printf "      %-45s%-44s%s\r\n", a[1, i], a[2, i], a[3, i]
  n = 0; delete a
}
{
  n++
  a[n, 1] = $2 " " $1; a[n, 2] = $4; a[n, 3] = $5 ", " $6 " " $7; a[n, 4] = $8; a[n, 5] = ""
  if (n == 3) row()
}
END { if (n > 0) row() }'
