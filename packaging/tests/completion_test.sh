#!/usr/bin/env bash
# The bash completion offers zant's commands, a command's options, the
# sheets and the lists of the current folder.
set -euo pipefail
completion=$1
zant_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch CLUB.LST other.lst notes.txt
export PATH="$zant_dir:$PATH"
source "$completion"
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zant
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local got=$1 want=$2
  if [ "$got" != "$want" ]; then
    echo "completing gave \"$got\", not \"$want\"" >&2
    exit 1
  fi
}
expect "$(complete_line zant la)" "labels "
expect "$(complete_line zant ex)" "export "
expect "$(complete_line zant labels "")" "CLUB other "
expect "$(complete_line zant labels CLUB --no-c)" "--no-count "
expect "$(complete_line zant labels CLUB --order "")" "name zip "
expect "$(complete_line zant labels CLUB --sheet letter-3x)" "letter-3x10 "
echo "completion ok"
