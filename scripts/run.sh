#!/usr/bin/env bash
# Builds ZANT (release) and starts it in ./work-dir, a ready working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the two programs (and the screens file they need), not the tests.
cmake --build "$root/build/release" -j2 --target zant zanttool
mkdir -p "$root/work-dir"
cd "$root/work-dir"
exec "$root/build/release/zant" "$@"
