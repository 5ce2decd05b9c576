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
#   - the two zips (target package), each one folder named after the project
#     version with a README.txt in CR LF: the release holds dbupgrade.exe and
#     README.txt only; the test kit adds the stand-in velmodb.dll and
#     make_sample_dbs.exe (which writes the pair the Linux builder writes,
#     and refuses a folder that holds a database unless --force), and its
#     README.txt opens with the warning never to copy that library into a
#     terminal's folder;
#   - a "terminal folder" (a sample pair, the kit's velmodb.dll playing the
#     maker's) upgraded by the release's tool copied into it, and by the same
#     tool started by full path from its own folder: exit 0, output and
#     content as on Linux, through that folder's library, which the log's
#     first line and --check name; the kit's tool started by full path from
#     a terminal's folder also takes that folder's library;
#   - no velmodb.dll in the current folder or beside the tool, a decoy one on
#     PATH: exit code 1, naming both places looked in;
#   - the restore point and --restore, and --restore refused (exit 3,
#     nothing changed) while the terminal holds a file;
#   - a folder that takes no new file (its files writable): the run and
#     --check both refuse, read-only; --check elsewhere leaves no file.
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
rm -f "$win"/dbupgrade-*-win32*.zip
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
for binary in dbupgrade.exe velmodb.dll make_sample_dbs.exe; do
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
  # A wine server of another user may still be leaving its prefix: once more
  # after a moment, and never a failed run for a scratch folder alone.
  rm -rf "$scratch" 2>/dev/null || { sleep 2; rm -rf "$scratch" || true; }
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

echo "-- the release and the test kit, unpacked into fresh folders"
kit_package="$package-testkit"
unpacked="$scratch/unpacked"
mkdir -p "$unpacked"
release="$unpacked/$package" kit="$unpacked/$kit_package"
# listed PACKAGE: every entry of its zip, as unpacked.
listed() { (cd "$unpacked" && find "./$1" | sort | tr '\n' ' '); }
for name in "$package" "$kit_package"; do
  if [ ! -f "$win/$name.zip" ]; then
    fail "no $name.zip in build-win (there: $(cd "$win" && echo *.zip))"
    continue
  fi
  (cd "$unpacked" && cmake -E tar xf "$win/$name.zip")
  for readme in README.txt README-zh.txt; do
    # Every line ends in CR LF; plain ASCII, or UTF-8 behind a byte-order mark.
    if [ -f "$unpacked/$name/$readme" ] && perl -0777 -ne '
        exit 1 if /(?<!\r)\n|\r(?!\n)/ || !/\r\n\z/;
        exit 0 unless /[^\x00-\x7f]/;
        exit(/\A\xEF\xBB\xBF/ && utf8::decode($_) ? 0 : 1)' "$unpacked/$name/$readme"; then
      pass "$name/$readme: $(wc -l <"$unpacked/$name/$readme") lines, all ending in CR LF"
    else
      fail "$name/$readme is missing or not CR LF text in ASCII (or UTF-8 with a byte-order mark)"
    fi
  done
done
# The terminal's folder holds the maker's velmodb.dll: a release that brought
# one along would be copied over it.
expected="./$package ./$package/README-zh.txt ./$package/README.txt ./$package/dbupgrade.exe "
if [ "$(listed "$package")" = "$expected" ]; then
  pass "$package.zip holds $package/ with dbupgrade.exe, README.txt and README-zh.txt only"
else
  fail "$package.zip holds: $(listed "$package")"
fi
expected="./$kit_package ./$kit_package/README-zh.txt ./$kit_package/README.txt ./$kit_package/dbupgrade.exe ./$kit_package/make_sample_dbs.exe ./$kit_package/velmodb.dll "
if [ "$(listed "$kit_package")" = "$expected" ]; then
  pass "$kit_package.zip holds dbupgrade.exe, velmodb.dll, make_sample_dbs.exe and README.txt"
else
  fail "$kit_package.zip holds: $(listed "$kit_package")"
fi
warning=$(sed -n 4p "$kit/README.txt" 2>/dev/null | tr -d '\r')
if [[ "$warning" == "NEVER COPY THE velmodb.dll OF THIS KIT INTO A TERMINAL'S FOLDER"* ]]; then
  pass "the test kit's README.txt opens with its warning"
else
  fail "the test kit's README.txt does not open with its warning: '$warning'"
fi

wine_version=$(cd "$release" && wine ./dbupgrade.exe --version | perl -pe 's/\r\n/\n/g') || true
linux_version=$("$ref/dbupgrade" --version)
if [[ "$wine_version" =~ ^dbupgrade\ $version(\ \(commit\ [0-9a-f]+\))?$ ]] &&
  [ "$wine_version" = "$linux_version" ]; then
  pass "unpacked dbupgrade.exe --version: $wine_version"
else
  fail "unpacked dbupgrade.exe --version says '$wine_version'; expected '$linux_version' for $package"
fi

# The kit's sample builder writes what the Linux one writes.
mkdir -p "$scratch/kit-sample" "$scratch/linux-sample"
if ! (cd "$kit" && wine ./make_sample_dbs.exe --small "$(winepath -w "$scratch/kit-sample")" >/dev/null 2>&1); then
  fail "the kit's make_sample_dbs.exe failed"
elif "$ref/make_sample_dbs" --small "$scratch/linux-sample" >/dev/null 2>&1 &&
  same_content kit-sample "$scratch/linux-sample" "$scratch/kit-sample"; then
  pass "the kit's make_sample_dbs.exe writes the pair the Linux builder writes"
fi

# It never replaces a pair (the folder may be a terminal's) unless --force.
kit_sample_win=$(winepath -w "$scratch/kit-sample")
echo "a trader's file" >"$scratch/kit-sample/velmodb.dat"
refused_rc=0
(cd "$kit" && wine ./make_sample_dbs.exe --small "$kit_sample_win" >/dev/null 2>"$scratch/kit-refused.err") ||
  refused_rc=$?
if [ "$refused_rc" -ne 1 ] || [ "$(cat "$scratch/kit-sample/velmodb.dat")" != "a trader's file" ] ||
  ! grep -q "give --force" "$scratch/kit-refused.err"; then
  fail "the kit's make_sample_dbs.exe over a folder that holds velmodb.dat: exit $refused_rc, $(head -c 200 "$scratch/kit-refused.err")"
elif (cd "$kit" && wine ./make_sample_dbs.exe --force --small "$kit_sample_win" >/dev/null 2>&1) &&
  [ "$(sqlite3 "$scratch/kit-sample/velmodb.dat" 'select dbversion from verinfo;')" = 30 ]; then
  pass "the kit's make_sample_dbs.exe refuses a folder that holds a database (exit 1), and --force replaces it"
else
  fail "the kit's make_sample_dbs.exe --force did not write the pair again"
fi

# A velmodb.dll that Windows' own search would reach (PATH); it must never be
# the one a run goes through.
decoy="$scratch/decoy"
mkdir -p "$decoy"
cp "$kit/velmodb.dll" "$decoy/"
export WINEPATH
WINEPATH=$(winepath -w "$decoy")

# A terminal's folder: a sample pair and the kit's velmodb.dll playing the
# maker's. `upgrade_terminal NAME TOOL_COMMAND` upgrades a fresh one with the
# release's tool; the output and the databases must be those of the Linux
# build, and the log and --check must name that folder's library.
upgrade_terminal() {
  local name="$1" started="$2" terminal="$scratch/$1" rc=0
  mkdir -p "$terminal" "$scratch/$name-linux"
  cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$kit/velmodb.dll" "$terminal/"
  cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$scratch/$name-linux/"
  [ "$started" = ./dbupgrade.exe ] && cp "$release/dbupgrade.exe" "$terminal/"
  (cd "$scratch/$name-linux" && "$ref/dbupgrade" >"$scratch/$name.linux.out" 2>/dev/null) || true
  (cd "$terminal" && wine "$started" >"$scratch/$name.raw" 2>"$scratch/$name.err") || rc=$?
  to_lf "$scratch/$name.raw" >"$scratch/$name.out"
  local library
  library="$(winepath -w "$terminal")\\velmodb.dll (project stand-in library)"
  if [ "$rc" != 0 ]; then
    fail "$name: exit code $rc under wine, expected 0"
    head -5 "$scratch/$name.err"
    return
  fi
  if ! cmp -s "$scratch/$name.linux.out" "$scratch/$name.out"; then
    fail "$name: stdout differs (< Linux, > wine)"
    show_diff "$scratch/$name.linux.out" "$scratch/$name.out"
    return
  fi
  same_content "$name" "$scratch/$name-linux" "$terminal" || return 0
  local first check
  first=$(head -1 "$terminal/dbupgrade.log" 2>/dev/null)
  check=$(cd "$terminal" && wine "$started" --check 2>/dev/null | tr -d '\r' | tail -1) || true
  if [[ "$first" != *" dbupgrade $version"*", library: $library, "* ]]; then
    fail "$name: the log's first line does not name $library: $first"
  elif [ "$check" != "library: $library" ]; then
    fail "$name: --check names '$check', expected $library"
  else
    pass "$name: upgraded through $library (exit 0, output and both databases as on Linux), named by the log and --check"
  fi
}
upgrade_terminal terminal-copied-in ./dbupgrade.exe
upgrade_terminal terminal-by-full-path "$release/dbupgrade.exe"

# The kit's tool, with the stand-in beside it, started by full path from a
# terminal's folder, still goes through that folder's library.
mkdir -p "$scratch/terminal-kit"
cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$kit/velmodb.dll" "$scratch/terminal-kit/"
# (--check exits 6 here: an upgrade is pending.)
check=$(cd "$scratch/terminal-kit" && wine "$kit/dbupgrade.exe" --check 2>/dev/null | tr -d '\r' | tail -1) || true
expected="library: $(winepath -w "$scratch/terminal-kit")\\velmodb.dll (project stand-in library)"
if [ "$check" = "$expected" ]; then
  pass "the kit's dbupgrade.exe by full path from a terminal's folder: $check"
else
  fail "the kit's dbupgrade.exe by full path from a terminal's folder: '$check', expected '$expected'"
fi

# No library in the current folder or beside the tool: the decoy on PATH is
# not taken, and the one line names both places looked in.
mkdir -p "$scratch/nolib"
nolib_rc=0
(cd "$scratch/nolib" && wine "$release/dbupgrade.exe" >/dev/null 2>"$scratch/nolib.err") || nolib_rc=$?
nolib_err=$(tr -d '\r' <"$scratch/nolib.err")
here="$(winepath -w "$scratch/nolib")\\velmodb.dll"
beside="$(winepath -w "$release")\\velmodb.dll"
if [ "$nolib_rc" = 1 ] && [[ "$nolib_err" == *"$here"*"$beside"*"copy dbupgrade.exe into the terminal's folder"* ]] &&
  [ ! -e "$scratch/nolib/velmodb.dat" ]; then
  pass "no velmodb.dll here or beside the tool (one on PATH): exit code 1, naming $here and $beside"
else
  fail "no velmodb.dll here or beside the tool (one on PATH): exit code $nolib_rc, expected 1 naming both places: $nolib_err"
fi
unset WINEPATH

echo "-- a terminal holding a database"
# hold CASE MODE FILE: a terminal's folder whose FILE another program holds
# (hold_file.exe MODE). The run and --check must refuse it alike (exit 3,
# "in use", nothing changed, nothing made); once it is let go, one plain run
# must leave both databases as the Linux build's uninterrupted upgrade does.
reference="$scratch/terminal-copied-in-linux"
hold() {
  local name="hold-$1" mode="$2" file="$3" terminal="$scratch/hold-$1" rc=0 check_rc=0
  mkdir -p "$terminal"
  cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$kit/velmodb.dll" "$release/dbupgrade.exe" "$terminal/"
  local flag="$terminal/held.flag"
  (cd "$terminal" && wine "$win/hold_file.exe" "$mode" "$file" held.flag >/dev/null 2>&1) &
  local holder=$!
  for _ in $(seq 1 600); do [ -e "$flag" ] && break; sleep 0.05; done
  if [ ! -e "$flag" ]; then
    fail "$name: hold_file.exe did not take $file"
    wait "$holder" || true
    return
  fi
  (cd "$terminal" && wine ./dbupgrade.exe >"$scratch/$name.raw" 2>"$scratch/$name.err") || rc=$?
  local check
  check=$(cd "$terminal" && wine ./dbupgrade.exe --check 2>/dev/null | tr -d '\r') || check_rc=$?
  local err
  err=$(tr -d '\r' <"$scratch/$name.err")
  rm -f "$flag"
  wait "$holder" || true
  local changed=""
  for db in velmodb.dat NewArbitrage.dat; do
    cmp -s "$sample/$db" "$terminal/$db" || changed="$changed $db"
  done
  local made
  made=$(cd "$terminal" && ls -A | grep -Ev '^(velmodb\.dat|NewArbitrage\.dat|velmodb\.dll|dbupgrade\.exe|dbupgrade\.log)$' || true)
  if [ "$rc" != 3 ] || [ -s "$scratch/$name.raw" ] ||
    [[ "$err" != *"dbupgrade: $file: the file is in use by another program: close the terminal and run again; nothing was changed"* ]]; then
    fail "$name: exit code $rc, expected 3 with '$file: the file is in use': $err"
  elif [ "$check_rc" != 3 ] || [[ "$check" != *"$file: "*"the file is in use by another program"* ]]; then
    fail "$name: --check exit code $check_rc, expected 3 saying '$file ... in use': $check"
  elif [ -n "$changed$made" ]; then
    fail "$name: changed$changed; made: $made"
  else
    rc=0
    (cd "$terminal" && wine ./dbupgrade.exe >/dev/null 2>"$scratch/$name.after.err") || rc=$?
    if [ "$rc" != 0 ]; then
      fail "$name: the plain run after it was let go: exit code $rc: $(tr -d '\r' <"$scratch/$name.after.err" | tail -2)"
    elif same_content "$name" "$reference" "$terminal"; then
      pass "$name: refused by the run and --check (exit 3, in use, nothing changed); once let go, one plain run upgrades both as on Linux"
    fi
  fi
}
if [ -x "$win/hold_file.exe" ] && [ -d "$reference" ]; then
  hold deny-main deny velmodb.dat
  hold deny-arbitrage deny NewArbitrage.dat
  hold read-main read velmodb.dat
  hold read-arbitrage read NewArbitrage.dat
  hold lock-arbitrage lock NewArbitrage.dat
else
  fail "no hold_file.exe in build-win, or no Linux reference upgrade at $reference"
fi

echo "-- a Chinese Windows"
# The user's language Chinese: what the tool says of itself is Chinese (GBK
# into files), standard output and the exit code are those of the English
# run, and the log is UTF-8.
zh="$scratch/chinese"
mkdir -p "$zh/en" "$zh/zh"
for side in en zh; do
  cp "$sample/velmodb.dat" "$sample/NewArbitrage.dat" "$kit/velmodb.dll" "$release/dbupgrade.exe" "$zh/$side/"
done
en_rc=0 zh_rc=0
(cd "$zh/en" && LC_ALL=en_US.UTF-8 wine ./dbupgrade.exe >"$zh/en.out" 2>"$zh/en.err") || en_rc=$?
(cd "$zh/zh" && LC_ALL=zh_CN.UTF-8 wine ./dbupgrade.exe >"$zh/zh.out" 2>"$zh/zh.err") || zh_rc=$?
zh_verdict=$(tr -d '\r' <"$zh/zh.err" | tail -1 | iconv -f GBK -t UTF-8 2>/dev/null || true)
if [ "$en_rc" != "$zh_rc" ] || ! cmp -s "$zh/en.out" "$zh/zh.out"; then
  fail "Chinese: exit code $zh_rc (English $en_rc), or standard output differs"
elif [[ "$zh_verdict" != "dbupgrade: 完成：两个数据库都已是最新版本"* ]]; then
  fail "Chinese: the last line is not the Chinese verdict: $zh_verdict"
elif ! iconv -f UTF-8 -t UTF-8 "$zh/zh/dbupgrade.log" >/dev/null 2>&1 ||
  ! grep -q "dbupgrade: 完成" "$zh/zh/dbupgrade.log"; then
  fail "Chinese: dbupgrade.log is not UTF-8 with the Chinese verdict"
else
  pass "Chinese: the verdict in Chinese (GBK), the log in UTF-8, standard output and exit code as in English"
fi

echo "-- the restore point and --restore"
# The upgrade makes the copies while it holds both files; --restore puts the
# original bytes back. While the terminal holds a file, --restore is refused
# with exit code 3 and changes nothing; afterwards it restores. The folder has
# a Chinese name, which wine's default code page cannot spell: the library is
# still found and loaded by its full path.
restore_dir="$scratch/终端-restore"
mkdir -p "$restore_dir"
cp "$win/dbupgrade.exe" "$win/velmodb.dll" "$restore_dir/"
"$ref/make_sample_dbs" --small "$restore_dir/originals" >/dev/null
cp "$restore_dir/originals/velmodb.dat" "$restore_dir/originals/NewArbitrage.dat" "$restore_dir/"
same_as_originals() {
  cmp -s "$restore_dir/velmodb.dat" "$restore_dir/originals/velmodb.dat" &&
    cmp -s "$restore_dir/NewArbitrage.dat" "$restore_dir/originals/NewArbitrage.dat"
}
up_rc=0
(cd "$restore_dir" && wine ./dbupgrade.exe >/dev/null 2>"$scratch/restore-up.err") || up_rc=$?
back_rc=0
(cd "$restore_dir" && wine ./dbupgrade.exe --restore >/dev/null 2>"$scratch/restore.err") || back_rc=$?
if [ "$up_rc" = 0 ] && [ "$back_rc" = 0 ] && same_as_originals &&
  cmp -s "$restore_dir/dbupgrade-restore/velmodb.dat" "$restore_dir/originals/velmodb.dat"; then
  pass "upgrade then --restore: both files byte-identical to the originals"
else
  fail "upgrade then --restore: exit $up_rc then $back_rc, or the files differ: $(tr -d '\r' <"$scratch/restore.err")"
fi
again_rc=0
(cd "$restore_dir" && wine ./dbupgrade.exe >/dev/null 2>&1) || again_rc=$?
[ "$again_rc" = 0 ] || fail "the upgrade after --restore: exit $again_rc"
# The terminal holds velmodb.dat until the flag goes.
(cd "$restore_dir" && wine "$win/hold_file.exe" lock velmodb.dat held.flag >/dev/null 2>&1) &
holder=$!
for _ in $(seq 1 600); do [ -e "$restore_dir/held.flag" ] && break; sleep 0.05; done
held_before=$(cat "$restore_dir/velmodb.dat" "$restore_dir/NewArbitrage.dat" | md5sum)
held_rc=0
(cd "$restore_dir" && VELMODB_BUSY_TIMEOUT_MS=100 wine ./dbupgrade.exe --restore >/dev/null 2>"$scratch/restore-held.err") || held_rc=$?
held_after=$(cat "$restore_dir/velmodb.dat" "$restore_dir/NewArbitrage.dat" | md5sum)
rm -f "$restore_dir/held.flag"
wait "$holder" || true
if [ "$held_rc" = 3 ] && [ "$held_before" = "$held_after" ] &&
  grep -q "in use by another program" "$scratch/restore-held.err"; then
  pass "--restore while the terminal holds velmodb.dat: exit code 3, nothing changed"
else
  fail "--restore while the terminal holds velmodb.dat: exit $held_rc: $(tr -d '\r' <"$scratch/restore-held.err")"
fi
final_rc=0
(cd "$restore_dir" && wine ./dbupgrade.exe --restore >/dev/null 2>&1) || final_rc=$?
if [ "$final_rc" = 0 ] && same_as_originals; then
  pass "--restore once the files are free: the originals again"
else
  fail "--restore once the files are free: exit $final_rc, or the files differ"
fi

echo "-- a folder that cannot be written"
# The files may be written, their folder takes no new file (no journal): the
# run refuses, and --check must say so as well. Folder modes stop no root, so
# as root the tool runs as user 65534, with a wine prefix of that user's.
ro_dir="$scratch/read-only-folder"
mkdir -p "$ro_dir/terminal"
cp "$win/dbupgrade.exe" "$win/velmodb.dll" "$ro_dir/"
"$ref/make_sample_dbs" --small "$ro_dir/terminal" >/dev/null
chmod 755 "$scratch" "$ro_dir"
chmod 666 "$ro_dir/terminal/velmodb.dat" "$ro_dir/terminal/NewArbitrage.dat"
as_user=()
ro_prefix="$WINEPREFIX"
if [ "$(id -u)" = 0 ]; then
  ro_prefix="$scratch/wineprefix-65534"
  mkdir -p "$ro_prefix" "$scratch/home-65534"
  chown 65534:65534 "$ro_prefix" "$scratch/home-65534"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$scratch/home-65534")
fi
ro_before=$(cat "$ro_dir/terminal/velmodb.dat" "$ro_dir/terminal/NewArbitrage.dat" | md5sum)
chmod 555 "$ro_dir/terminal"
ro_run_rc=0
ro_check_rc=0
(cd "$ro_dir/terminal" && "${as_user[@]}" env WINEPREFIX="$ro_prefix" wine ../dbupgrade.exe \
  >/dev/null 2>"$scratch/ro-run.err") || ro_run_rc=$?
(cd "$ro_dir/terminal" && "${as_user[@]}" env WINEPREFIX="$ro_prefix" wine ../dbupgrade.exe --check \
  >"$scratch/ro-check.out" 2>/dev/null) || ro_check_rc=$?
chmod 755 "$ro_dir/terminal"
# That user's wine server outlives the runs; it is stopped and waited for, so
# that its prefix can be removed at the end.
if [ "${#as_user[@]}" -gt 0 ]; then
  "${as_user[@]}" env WINEPREFIX="$ro_prefix" wineserver -k >/dev/null 2>&1 || true
  "${as_user[@]}" env WINEPREFIX="$ro_prefix" wineserver -w >/dev/null 2>&1 || true
fi
ro_after=$(cat "$ro_dir/terminal/velmodb.dat" "$ro_dir/terminal/NewArbitrage.dat" | md5sum)
if [ "$ro_run_rc" = 3 ] && [ "$ro_check_rc" = 3 ] && [ "$ro_before" = "$ro_after" ] &&
  grep -q "velmodb.dat: the file is read-only" "$scratch/ro-run.err" &&
  grep -q "^velmodb.dat: version 30; 155 steps would run: 31 to 186; the file is read-only" \
    "$scratch/ro-check.out"; then
  pass "a read-only folder: the run and --check both refuse (exit 3, read-only), nothing changed"
else
  fail "a read-only folder: run exit $ro_run_rc, --check exit $ro_check_rc: $(tr -d '\r' <"$scratch/ro-check.out" | head -2)"
fi
# Where the folder takes new files, the look leaves none behind.
(cd "$ro_dir/terminal" && wine ../dbupgrade.exe --check >/dev/null 2>&1) || true
if [ "$(ls -A "$ro_dir/terminal" | tr '\n' ' ')" = "NewArbitrage.dat velmodb.dat " ]; then
  pass "--check in a folder that can be written leaves no file behind"
else
  fail "--check left files behind: $(ls -A "$ro_dir/terminal" | tr '\n' ' ')"
fi

echo "windows: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
