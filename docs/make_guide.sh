#!/usr/bin/env bash
# Makes docs/guide.html again, with the pictures of its PDFs
# (docs/guide-*.png): builds the programs and walks a mailing from nothing
# through their real screens in tmux, taking a picture of each. The test
# docs_guide_walk walks it again and fails while the page is not the one
# this makes.
#   docs/make_guide.sh            (ZANT_BUILD: the build folder, build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANT_BUILD:-$root/build/release}
command -v tmux >/dev/null && command -v pdftoppm >/dev/null ||
  { echo "make_guide.sh: tmux and pdftoppm are needed (scripts/deps.sh --test)" >&2; exit 1; }
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zant zanttool zant_guide_walk >/dev/null
"$build/docs/zant_guide_walk" "$build" "$root" "$root/docs/guide.html"
echo "docs/guide.html made"
