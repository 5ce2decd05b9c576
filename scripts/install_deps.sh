#!/bin/bash
# Installs what building and testing need on a fresh Debian machine.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake libsqlite3-dev libgtest-dev sqlite3
  # the benchmark reads peak memory with /usr/bin/time and counts syncs with strace
  time strace
  # sanitizers and the fuzz target
  clang libclang-rt-14-dev
)

$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"

# The 32-bit Windows build and its check under wine.
if [ -x "$(dirname "$0")/install_windows_deps.sh" ]; then
  "$(dirname "$0")/install_windows_deps.sh"
fi
