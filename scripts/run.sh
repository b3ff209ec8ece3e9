#!/usr/bin/env bash
# Builds ZANT (release) and starts it in ./work-dir, a ready working directory.
# Says what it is doing only while there is something to build; once built it
# starts the program at once and leaves nothing behind on the terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
"$root/scripts/deps.sh"
# The two programs and what an install copies (screens file, manual pages),
# not the tests.
targets=(zant_installable)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
plan() { ninja -C "$build" -n "${targets[@]}" 2>/dev/null || true; }
steps=$(plan)
if grep -q "Re-running CMake" <<<"$steps"; then
  # A changed CMakeLists alone: bring the build files up to date quietly.
  cmake -S "$root" -B "$build" >/dev/null
  steps=$(plan)
fi
if ! grep -q "no work to do" <<<"$steps"; then
  if [ -x "$build/zant" ]; then
    echo "Rebuilding ZANT after a change (a minute or less)"
  else
    echo "Building ZANT for the first time: about 5 minutes on two cores"
  fi
  # One progress line, overwritten, from ninja's "[done/total]" lines.
  progress() {
    local line
    while IFS= read -r line; do
      [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] && printf '\r  step %s of %s' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    done
    printf '\r\033[K'
  }
  if ! cmake --build "$build" -j2 --target "${targets[@]}" 2>&1 | tee "$build/build.log" | progress; then
    echo "The build failed; the end of build/release/build.log:" >&2
    tail -n 30 "$build/build.log" >&2
    exit 1
  fi
fi
mkdir -p "$root/work-dir"
cd "$root/work-dir"
exec "$build/zant" "$@"
