#!/bin/bash
# Fetches the SQLite amalgamation (sqlite3.c, sqlite3.h) that the 32-bit
# Windows build compiles into velmodb.dll.
#
# Source: the npm package better-sqlite3 at the pinned version below, which
# carries the amalgamation under deps/sqlite3/. The package is only fetched
# with `npm pack` (no install, so none of its scripts run) and unpacked with
# tar; its checksum and the SQLite version inside are verified.
#
# Usage: scripts/fetch_windows_sqlite.sh [DEST]
#   DEST defaults to build-win/sqlite-amalgamation. Nothing is fetched when
#   DEST already holds the expected version. The packed tarball is kept in
#   DBUPGRADE_CACHE (default: ~/.cache/dbupgrade) for later runs.
set -euo pipefail

PACKAGE=better-sqlite3
VERSION=12.0.0
TARBALL_SHA256=a2642dcca0a6525739d369331b65af2f123d5834d25a354d5ea69211b67a6d23
SQLITE_VERSION=3.49.2

root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:-$root/build-win/sqlite-amalgamation}"
cache="${DBUPGRADE_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/dbupgrade}"
tarball="$cache/$PACKAGE-$VERSION.tgz"

version_of() {
  sed -n 's/^#define SQLITE_VERSION  *"\([^"]*\)".*/\1/p' "$1" 2>/dev/null
}

if [ -f "$dest/sqlite3.c" ] && [ "$(version_of "$dest/sqlite3.h")" = "$SQLITE_VERSION" ]; then
  exit 0
fi

mkdir -p "$cache"
if [ ! -f "$tarball" ] || ! echo "$TARBALL_SHA256  $tarball" | sha256sum -c --quiet - 2>/dev/null; then
  rm -f "$tarball"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "$PACKAGE@$VERSION" >/dev/null)
  mv "$tmp/$PACKAGE-$VERSION.tgz" "$tarball"
fi
if ! echo "$TARBALL_SHA256  $tarball" | sha256sum -c --quiet -; then
  echo "fetch_windows_sqlite: checksum mismatch for $tarball" >&2
  rm -f "$tarball"
  exit 1
fi

mkdir -p "$dest"
tar -xzf "$tarball" -C "$dest" --strip-components=3 \
  package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
found="$(version_of "$dest/sqlite3.h")"
if [ "$found" != "$SQLITE_VERSION" ]; then
  echo "fetch_windows_sqlite: expected SQLite $SQLITE_VERSION, found '${found}'" >&2
  exit 1
fi
echo "SQLite $SQLITE_VERSION amalgamation from $PACKAGE@$VERSION in $dest"
