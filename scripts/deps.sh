#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test ZANT. Idempotent.
set -euo pipefail
need=()
for pkg in cmake ninja-build g++ clang libncurses-dev libgtest-dev libgmock-dev \
           libbenchmark-dev tmux sqlite3 locales libcsv-dev libcairo2-dev libpango1.0-dev libpaper-dev fonts-dejavu-core poppler-utils; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
if ((${#need[@]})); then
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi
