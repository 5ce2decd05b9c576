#!/bin/bash
# Installs what the 32-bit Windows cross build and its check under wine need:
# the i686 mingw-w64 C/C++ cross compilers, wine with its 32-bit part, npm
# (to fetch the pinned SQLite amalgamation) and the sqlite3 shell (to compare
# the databases). Quick when everything is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

have_all() {
  command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 &&
    command -v i686-w64-mingw32-gcc-posix >/dev/null 2>&1 &&
    command -v wine >/dev/null 2>&1 &&
    dpkg-query -W -f='${Status}\n' wine32:i386 2>/dev/null | grep -q 'install ok installed' &&
    command -v npm >/dev/null 2>&1 &&
    command -v sqlite3 >/dev/null 2>&1
}

if have_all; then
  echo "Windows build tools already installed."
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
packages=(
  g++-mingw-w64-i686 gcc-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386 sqlite3 ca-certificates
)
# npm only when no node/npm is present (a node from elsewhere ships its own).
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
have_all
