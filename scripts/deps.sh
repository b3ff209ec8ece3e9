#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks: what building and running ZANT
# need, with --test also the tools of the tests and the benchmarks, and with
# --fuzz the clang whose libFuzzer the fuzz targets are built with (its
# feature bookkeeping is far cheaper than clang 14's: the key streams run a
# quarter to a half faster). Idempotent; says what it installs.
set -euo pipefail
run_packages=(cmake ninja-build g++ pkg-config libncurses-dev libcsv-dev locales
              # import: romanising other scripts, reading telephone numbers
              libicu-dev libphonenumber-dev
              # PDF output
              libcairo2-dev libpango1.0-dev libpaper-dev fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev sqlite3 tmux
               poppler-utils mandoc dpkg-dev lintian
               # the test build's compiler: GoogleTest's templates take it half gcc's time
               clang-14 libclang-rt-14-dev)
fuzz_packages=(clang-19 libclang-rt-19-dev)
wanted=("${run_packages[@]}")
[ "${1:-}" = --test ] && wanted+=("${test_packages[@]}")
[ "${1:-}" = --fuzz ] && wanted+=("${fuzz_packages[@]}")
need=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
((${#need[@]})) || exit 0
echo "Installing with apt-get: ${need[*]}"
sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
