#!/bin/sh
# Lints one manual page: mandoc when installed, else groff with every warning.
# Any message fails the page.
page=$1
if command -v mandoc >/dev/null 2>&1; then
  out=$(mandoc -T lint -W warning "$page" 2>&1)
else
  out=$(groff -man -ww -z -t "$page" 2>&1)
fi
# Rendered for an 80-column terminal, no line runs past the edge.
if command -v man >/dev/null 2>&1; then
  wide=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -bx | LC_ALL=C.UTF-8 bash -c \
    'while IFS= read -r line; do [ ${#line} -le 80 ] || echo "wider than 80 columns: $line"; done')
  out="$out$wide"
fi
[ -z "$out" ] && exit 0
printf '%s\n' "$out"
exit 1
