#!/bin/bash
# Cross-builds dbupgrade.exe and velmodb.dll for 32-bit Windows (build-win),
# checks that they import only system DLLs and that member functions use
# thiscall, then runs them under wine and compares with a Linux build of the
# same sources (build-winref):
#   - all-fail runs (both database paths are directories) at several starting
#     versions: same exit code and the same stdout bytes, after CR LF -> LF;
#   - a sample database pair upgraded in a scratch directory (without an
#     argument, and from version 0): same exit code, same stdout, and the same
#     final content of both databases (sqlite3 .dump);
#   - no velmodb.dll beside the tool: exit code 1;
#   - the release zip (target package): exactly dbupgrade.exe, velmodb.dll and
#     README.txt (CR LF line ends) in one folder named after the project
#     version; unpacked into a fresh folder, the tool there names that
#     version and upgrades a sample pair copied beside it as the Linux build
#     does, leaving dbupgrade.log.
# Exits nonzero on any difference, with a short diff.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
# The exit code for missing tools, apart from a failed check: scripts/test.sh
# skips on it when the Windows part is explicitly left out.
missing_tools=77
jobs=$(nproc 2>/dev/null || echo 2)
# The project version, set once in CMakeLists.txt; the zip is named after it.
version=$(sed -n 's/^project(dbupgrade VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package="dbupgrade-$version-win32"
win="$root/build-win"
ref="$root/build-winref"

for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump wine sqlite3 perl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "test_windows: $tool is missing; run scripts/install_windows_deps.sh" >&2
    exit "$missing_tools"
  fi
done

echo "-- cross build (build-win)"
scripts/fetch_windows_sqlite.sh "$win/sqlite-amalgamation"
toolchain=()
if [ ! -f "$win/CMakeCache.txt" ]; then
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake")
fi
cmake -S . -B "$win" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DDBUPGRADE_TESTS=OFF \
  -DDBUPGRADE_SQLITE_DIR="$win/sqlite-amalgamation" >/dev/null
rm -f "$win"/dbupgrade-*-win32.zip
cmake --build "$win" -j"$jobs" --target package >/dev/null

echo "-- Linux reference build (build-winref)"
cmake -S . -B "$ref" -DCMAKE_BUILD_TYPE=Release -DDBUPGRADE_TESTS=OFF >/dev/null
cmake --build "$ref" -j"$jobs" >/dev/null

failures=0
passes=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() {
  echo "ok: $*"
  passes=$((passes + 1))
}

# Only system DLLs may be imported: libstdc++, libgcc and winpthread are
# linked in statically.
system_dll='^(kernel32|msvcrt|user32|advapi32|ntdll|ws2_32|shell32|ole32|oleaut32|bcrypt|ucrtbase|api-ms-win-.*)\.dll$'
for binary in dbupgrade.exe velmodb.dll; do
  dlls=$(i686-w64-mingw32-objdump -p "$win/$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
  bad=$(tr 'A-Z' 'a-z' <<<"$dlls" | grep -Ev "$system_dll" || true)
  if [ -n "$bad" ]; then
    fail "$binary imports non-system DLLs: $(echo $bad)"
  else
    pass "$binary imports only $(echo $dlls)"
  fi
done
exports=$(i686-w64-mingw32-objdump -p "$win/velmodb.dll")
if grep -Eq '^[[:space:]]*\[ *[0-9]+\] CreateVelmoDB$' <<<"$exports"; then
  pass "velmodb.dll exports CreateVelmoDB"
else
  fail "velmodb.dll does not export CreateVelmoDB undecorated"
fi

# The compiler's default convention for member functions must be thiscall:
# the callee pops its stack arguments (Open takes 12 bytes: ret $12) and the
# caller passes the object in ECX.
scratch="$(mktemp -d)"
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
cat >"$scratch/probe.cpp" <<'EOF'
#include "db/velmodb.h"
struct Probe : Database {
    int Open(const char* path, int flags, int mode) override;
    int Reserved0() override { return -1; }
    int Reserved1() override { return -1; }
    int Execute(const char*) override { return -1; }
    int Query(const char*, RecordSet**) override { return -1; }
    int Reserved2() override { return -1; }
    int Reserved3() override { return -1; }
    int Reserved4() override { return -1; }
    int Reserved5() override { return -1; }
    void Close() override {}
};
int Probe::Open(const char* path, int flags, int mode) { return path[0] + flags + mode; }
int CallOpen(Database* db) { return db->Open("x", 1, 2); }
EOF
i686-w64-mingw32-g++-posix -std=c++17 -O2 -fno-devirtualize -I"$root" -S \
  -o "$scratch/probe.s" "$scratch/probe.cpp"
callee=$(sed -n '/^__ZN5Probe4OpenEPKcii:/,/^[[:space:]]*ret/p' "$scratch/probe.s" | tail -1)
caller=$(sed -n '/^__Z8CallOpenP8Database:/,/^[[:space:]]*ret/p' "$scratch/probe.s")
if grep -Eq 'ret[[:space:]]+\$12' <<<"$callee" && grep -Eq 'call[[:space:]]+\*' <<<"$caller" &&
  grep -Eq ',[[:space:]]*%ecx' <<<"$caller"; then
  pass "virtual member functions use thiscall (callee 'ret \$12', object in ECX)"
else
  fail "virtual member functions do not use thiscall: callee ends with '$(echo $callee)'"
fi

# wine: a private prefix, no display, no prompts for add-ons.
export WINEPREFIX="$win/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "-- creating the wine prefix (first start)"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi

to_lf() { perl -pe 's/\r\n/\n/g' "$1"; }
# same_content NAME LINUX_DIR WINE_DIR: both databases dump the same.
same_content() {
  local name="$1" same=0
  for db in velmodb.dat NewArbitrage.dat; do
    sqlite3 "$2/$db" .dump >"$scratch/$name.linux.$db.sql"
    sqlite3 "$3/$db" .dump >"$scratch/$name.wine.$db.sql"
    if ! cmp -s "$scratch/$name.linux.$db.sql" "$scratch/$name.wine.$db.sql"; then
      fail "$name: $db content differs (< Linux, > wine)"
      show_diff "$scratch/$name.linux.$db.sql" "$scratch/$name.wine.$db.sql"
      same=1
    fi
  done
  return "$same"
}
show_diff() {
  diff "$1" "$2" | head -20 | iconv -f GBK -t UTF-8 -c || true
}

# run_both NAME ARGS...: runs the Linux build in $scratch/NAME/linux and the
# Windows build in $scratch/NAME/wine (both prepared by the caller), then
# compares exit codes and stdout.
run_both() {
  local name="$1"
  shift
  local dir="$scratch/$name"
  local linux_rc=0 wine_rc=0
  (cd "$dir/linux" && "$ref/dbupgrade" "$@" >"$dir/linux.out" 2>"$dir/linux.err") || linux_rc=$?
  (cd "$dir/wine" && wine "$win/dbupgrade.exe" "$@" >"$dir/wine.raw" 2>"$dir/wine.err") || wine_rc=$?
  to_lf "$dir/wine.raw" >"$dir/wine.out"
  if [ "$linux_rc" != "$wine_rc" ]; then
    fail "$name: exit code $wine_rc under wine, $linux_rc on Linux"
    head -5 "$dir/wine.err"
    return 1
  fi
  if ! cmp -s "$dir/linux.out" "$dir/wine.out"; then
    fail "$name: stdout differs (< Linux, > wine)"
    show_diff "$dir/linux.out" "$dir/wine.out"
    return 1
  fi
  return 0
}

echo "-- all-fail runs under wine"
for start in 0 120 145 187 188; do
  name="allfail-$start"
  for side in linux wine; do
    mkdir -p "$scratch/$name/$side/velmodb.dat" "$scratch/$name/$side/NewArbitrage.dat"
  done
  if run_both "$name" "$start"; then
    pass "all-fail start $start: same output ($(wc -c <"$scratch/$name/linux.out") bytes)"
  fi
done

echo "-- sample pair under wine"
sample="$scratch/sample"
mkdir -p "$sample"
maker=""
for candidate in "$ref/make_sample_dbs" "$root/build/make_sample_dbs"; do
  if [ -x "$candidate" ]; then
    maker="$candidate"
    break
  fi
done
if [ -n "$maker" ]; then
  "$maker" "$sample" >/dev/null
  echo "sample pair from $maker"
else
  # A small pair: the main database at version 150 with a few list columns,
  # the arbitrage database at version 30.
  iconv -f UTF-8 -t GBK <<'EOF' | sqlite3 "$sample/velmodb.dat"
create table verinfo(dbversion integer, productver text);
insert into verinfo values(150,'3.1.0');
create table LISTCOLUMNS(ID integer primary key, LISTID integer, NAME text, C3 integer,
  C4 integer, FONT text, C6 integer, C7 integer, IDX integer, ISVISIBLE integer,
  C10 integer, C11 integer, C12 integer);
insert into LISTCOLUMNS values(NULL,101,'合约',3289650,6579300,'黑体',20,61,0,1,1,700,0);
insert into LISTCOLUMNS values(NULL,101,'总持仓',3289650,6579300,'黑体',20,61,1,1,1,700,0);
insert into LISTCOLUMNS values(NULL,117,'委托类型',3289650,6579300,'黑体',20,80,0,1,0,0,0);
insert into LISTCOLUMNS values(NULL,119,'持仓比例',3289650,13099747,'Arial',10,34,0,0,0,400,0);
EOF
  sqlite3 "$sample/NewArbitrage.dat" \
    "create table verInfo(idx integer PRIMARY KEY,ver integer); insert into verInfo values(0,30);"
  echo "sample pair made with the sqlite3 shell"
fi
for args in "" "0"; do
  name="sample-${args:-stored}"
  for side in linux wine; do
    mkdir -p "$scratch/$name/$side"
    cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$scratch/$name/$side/"
  done
  # shellcheck disable=SC2086
  run_both "$name" $args || continue
  if same_content "$name" "$scratch/$name/linux" "$scratch/$name/wine"; then
    pass "$name: same output ($(wc -l <"$scratch/$name/linux.out") lines) and same content of both databases ($(cat "$scratch/$name".linux.*.sql | wc -l) dump lines)"
  fi
done

echo "-- release zip, unpacked into a fresh folder"
zip="$win/$package.zip"
release="$scratch/release"
folder="$release/$package"
if [ ! -f "$zip" ]; then
  fail "no $package.zip in build-win (there: $(cd "$win" && echo *.zip))"
else
  mkdir -p "$release"
  (cd "$release" && cmake -E tar xf "$zip")
  listed=$(cd "$release" && find . -mindepth 1 | sort | tr '\n' ' ')
  expected="./$package ./$package/README.txt ./$package/dbupgrade.exe ./$package/velmodb.dll "
  if [ "$listed" = "$expected" ]; then
    pass "$package.zip holds $package/ with dbupgrade.exe, velmodb.dll and README.txt only"
  else
    fail "$package.zip holds: $listed"
  fi
  # Every line ends in CR LF; plain ASCII, or UTF-8 behind a byte-order mark.
  if [ -f "$folder/README.txt" ] && perl -0777 -ne '
      exit 1 if /(?<!\r)\n|\r(?!\n)/ || !/\r\n\z/;
      exit 0 unless /[^\x00-\x7f]/;
      exit(/\A\xEF\xBB\xBF/ && utf8::decode($_) ? 0 : 1)' "$folder/README.txt"; then
    pass "README.txt: $(wc -l <"$folder/README.txt") lines, all ending in CR LF"
  else
    fail "README.txt is missing or not CR LF text in ASCII (or UTF-8 with a byte-order mark)"
  fi

  wine_version=$(cd "$folder" && wine ./dbupgrade.exe --version | perl -pe 's/\r\n/\n/g') || true
  linux_version=$("$ref/dbupgrade" --version)
  if [[ "$wine_version" =~ ^dbupgrade\ $version(\ \(commit\ [0-9a-f]+\))?$ ]] &&
    [ "$wine_version" = "$linux_version" ]; then
    pass "unpacked dbupgrade.exe --version: $wine_version"
  else
    fail "unpacked dbupgrade.exe --version says '$wine_version'; expected '$linux_version' for $package"
  fi

  # The trader's folder: the databases beside the unpacked tool, run there.
  mkdir -p "$scratch/release-linux"
  cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$scratch/release-linux/"
  cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$folder/"
  linux_rc=0 wine_rc=0
  (cd "$scratch/release-linux" && "$ref/dbupgrade" >"$release/linux.out" 2>/dev/null) || linux_rc=$?
  (cd "$folder" && wine ./dbupgrade.exe >"$release/wine.raw" 2>"$release/wine.err") || wine_rc=$?
  to_lf "$release/wine.raw" >"$release/wine.out"
  if [ "$wine_rc" != 0 ] || [ "$linux_rc" != 0 ]; then
    fail "sample upgrade in the unpacked folder: exit code $wine_rc under wine, $linux_rc on Linux, expected 0"
    head -5 "$release/wine.err"
  elif ! cmp -s "$release/linux.out" "$release/wine.out"; then
    fail "sample upgrade in the unpacked folder: stdout differs (< Linux, > wine)"
    show_diff "$release/linux.out" "$release/wine.out"
  elif same_content release "$scratch/release-linux" "$folder"; then
    pass "sample upgrade in the unpacked folder: exit 0, same output ($(wc -l <"$release/linux.out") lines) and same content of both databases"
  fi

  # The run log beside the databases, its first line naming the release.
  if [ -s "$folder/dbupgrade.log" ] && head -1 "$folder/dbupgrade.log" | grep -qF "dbupgrade $version"; then
    pass "the run left dbupgrade.log beside the databases, naming dbupgrade $version"
  else
    fail "the run in the unpacked folder left no dbupgrade.log naming dbupgrade $version beside the databases"
  fi
fi

echo "-- no velmodb.dll beside the tool"
mkdir -p "$scratch/nolib"
cp "$win/dbupgrade.exe" "$scratch/nolib/"
nolib_rc=0
(cd "$scratch/nolib" && wine ./dbupgrade.exe >/dev/null 2>&1) || nolib_rc=$?
if [ "$nolib_rc" = 1 ]; then
  pass "missing velmodb.dll: exit code 1"
else
  fail "missing velmodb.dll: exit code $nolib_rc, expected 1"
fi

echo "windows: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
