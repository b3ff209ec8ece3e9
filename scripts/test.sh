#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test (long benchmarks are skipped).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --test
# clang builds the tests in about two thirds of gcc's time; gcc where clang is missing.
compiler=()
if command -v clang++-14 >/dev/null; then
  compiler=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)
fi
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANT_SANITIZE=ON -DZANT_WERROR=ON \
  "${compiler[@]}" >/dev/null
cmake --build "$root/build/test" -j2
cd "$root/build/test"
ctest --output-on-failure -j2 -LE long "$@"
