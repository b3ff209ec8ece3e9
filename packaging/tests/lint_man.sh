#!/bin/sh
# Lints one manual page: mandoc when installed, else groff with every warning.
# Any message fails the page.
page=$1
if command -v mandoc >/dev/null 2>&1; then
  out=$(mandoc -T lint -W warning "$page" 2>&1)
else
  out=$(groff -man -ww -z -t "$page" 2>&1)
fi
[ -z "$out" ] && exit 0
printf '%s\n' "$out"
exit 1
