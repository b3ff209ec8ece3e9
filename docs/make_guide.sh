#!/usr/bin/env bash
# Makes docs/guide.html again: builds the programs and walks a mailing through
# their real screens in tmux, taking a picture of each.
#   docs/make_guide.sh            (ZANT_BUILD: the build folder, build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANT_BUILD:-$root/build/release}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zant zanttool zant_guide_walk >/dev/null
"$build/docs/zant_guide_walk" "$build" "$root/docs/guide.html"
echo "docs/guide.html made"
