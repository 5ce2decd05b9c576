#!/bin/bash
# Installs what building and testing need on a fresh Debian machine.
#
#   scripts/install_deps.sh [--no-windows]
#
# By default it also runs install_windows_deps.sh, which adds the i386
# architecture and installs wine32:i386; that pulls in 32-bit system libraries
# and with them upgrades the installed libc6, libgcc-s1, libstdc++6 and others
# to the same version. --no-windows (or DBUPGRADE_NO_WINDOWS=1) leaves the
# Windows part out.
set -euo pipefail
source "$(dirname "$0")/no_windows_option.sh"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake libsqlite3-dev libgtest-dev sqlite3
  # the benchmark reads peak memory with /usr/bin/time and counts syncs with strace
  time strace
  # sanitizers and the fuzz target
  clang libclang-rt-14-dev
  # scripts/test.sh checks the format of the sources
  clang-format
)

$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"

# The 32-bit Windows build and its check under wine.
if [ "$no_windows" = 1 ]; then
  echo "Windows build tools left out; run scripts/test.sh --no-windows to skip their check."
else
  "$(dirname "$0")/install_windows_deps.sh"
fi
