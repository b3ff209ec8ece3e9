#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks: what building and running ZANT
# need, and with --test also the tools of the tests, the fuzzers and the
# benchmarks. Idempotent; says what it installs.
set -euo pipefail
run_packages=(cmake ninja-build g++ pkg-config libncurses-dev libcsv-dev locales
              # PDF output
              libcairo2-dev libpango1.0-dev libpaper-dev fonts-dejavu-core)
test_packages=(clang libgtest-dev libgmock-dev libbenchmark-dev sqlite3 tmux
               poppler-utils mandoc dpkg-dev)
wanted=("${run_packages[@]}")
[ "${1:-}" = --test ] && wanted+=("${test_packages[@]}")
need=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
((${#need[@]})) || exit 0
echo "Installing with apt-get: ${need[*]}"
sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
