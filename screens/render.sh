#!/usr/bin/env bash
# Draws every display screen as an HTML page into screens/pictures (or the
# folder given), from the screens file compiled out of screens/src.
#   screens/render.sh [OUTDIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${ZANT_BUILD:-$here/../build/screens}
out=${1:-$here/pictures}
cmake -S "$here/.." -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target zant_screens_file
"$build/screens/zant-screens" html "$build/ZANT.OVL" "$out"
echo "pictures in $out (open index.html)"
