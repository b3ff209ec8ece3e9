#!/usr/bin/env bash
# Rolodex cards of 100,000 records to CARDS.PRN beside awk writing thirteen
# lines a card from a dump.
set -euo pipefail
source "$(dirname "$0")/../report_pair.sh"
report_pair cards cards CARDS.PRN '
{
  printf "\033P\022%-30s%9s\r\n\r\n", $1 ", " $2, $16
  printf "%s\r\n%s\r\n%s, %s %s\r\n%s\r\n\r\n", $3, $4, $5, $6, $7, $8
  printf "PHONE 1: (%s) %s  EXT: %s\r\nPHONE 2: (%s) %s  EXT: %s\r\n\r\n", $9, $10, $11, $12, $13, $14
  printf "\017%s\r\n\r\n\r\n", $15
}'
