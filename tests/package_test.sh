#!/bin/bash
# The two Linux packages as support staff unpack them. The release holds only
# the tool and README.txt (CR LF); the test kit also the stand-in library and
# the sample builder, and its README.txt warns first of all never to copy that
# library into a terminal's folder. In a "terminal folder" (a sample pair and
# the kit's library playing the terminal's own), the release's tool upgrades
# the pair through that folder's library, copied in and started by full path
# from its own folder alike, with no LD_LIBRARY_PATH, and prints what the
# build tree's tool prints; --check and the log name that library.
#
#   package_test.sh CPACK CPACK_CONFIG PACKAGE_NAME DBUPGRADE MAKE_SAMPLE_DBS
set -euo pipefail
cpack="$1" config="$2" name="$3"
# Absolute: the runs below start in other folders.
tool=$(readlink -f "$4") maker=$(readlink -f "$5")
kit_name="$name-testkit"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Into a folder of its own, so that the build tree's packages are left alone.
"$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
mkdir "$work/unpacked"
for package in "$name" "$kit_name"; do
  archive="$work/out/$package.tar.gz"
  [ -f "$archive" ] || {
    echo "FAIL: no $package.tar.gz; cpack wrote: $(ls "$work/out")"
    exit 1
  }
  tar xzf "$archive" -C "$work/unpacked"
  perl -0777 -ne 'exit(/(?<!\r)\n|\r(?!\n)|[^\x00-\x7f]/ || !/\r\n\z/ ? 1 : 0)' \
    "$work/unpacked/$package/README.txt" || fail "$package/README.txt is not plain ASCII with CR LF line ends"
  # The Chinese one: UTF-8 behind a byte-order mark, CR LF.
  perl -0777 -ne 'exit(/(?<!\r)\n|\r(?!\n)/ || !/\r\n\z/ || !/\A\xEF\xBB\xBF/ || !utf8::decode($_) ? 1 : 0)' \
    "$work/unpacked/$package/README-zh.txt" || fail "$package/README-zh.txt is not UTF-8 with a byte-order mark and CR LF line ends"
done
listed() { tar tzf "$work/out/$1.tar.gz" | grep -v '/$' | sort | tr '\n' ' '; }
expected="$name/README-zh.txt $name/README.txt $name/dbupgrade "
[ "$(listed "$name")" = "$expected" ] || fail "release holds: $(listed "$name"); expected: $expected"
expected="$kit_name/README-zh.txt $kit_name/README.txt $kit_name/dbupgrade $kit_name/libvelmodb.so $kit_name/make_sample_dbs "
[ "$(listed "$kit_name")" = "$expected" ] || fail "test kit holds: $(listed "$kit_name"); expected: $expected"
release="$work/unpacked/$name" kit="$work/unpacked/$kit_name"

# The warning comes before anything else but the title.
first=$(sed -n '4p' "$kit/README.txt")
[[ "$first" == "NEVER COPY THE velmodb.dll OF THIS KIT INTO A TERMINAL'S FOLDER"* ]] ||
  fail "the test kit's README.txt does not open with its warning: '$first'"
first=$(grep -v '^\s*$' "$kit/README-zh.txt" | sed -n '4p')
[[ "$first" == "绝对不要把本测试包中的 velmodb.dll 复制到终端的文件夹中"* ]] ||
  fail "the test kit's README-zh.txt does not open with its warning: '$first'"

version=$(env -u LD_LIBRARY_PATH "$release/dbupgrade" --version) || fail "--version failed"
[ "$version" = "$("$tool" --version)" ] || fail "--version says '$version', the build tree's tool '$("$tool" --version)'"

"$kit/make_sample_dbs" --small "$work/build" >/dev/null || fail "the kit's make_sample_dbs failed"
build_rc=0
(cd "$work/build" && "$tool" >"$work/build.out" 2>/dev/null) || build_rc=$?

# run_in_terminal NAME TOOL: a fresh terminal folder, upgraded by TOOL.
run_in_terminal() {
  local terminal="$work/$1" rc=0
  mkdir "$terminal"
  "$maker" --small "$terminal" >/dev/null
  cp "$kit/libvelmodb.so" "$terminal/"
  local started="$release/dbupgrade"
  if [ "$2" = copied ]; then
    cp "$release/dbupgrade" "$terminal/"
    started="$terminal/dbupgrade"
  fi
  (cd "$terminal" && env -u LD_LIBRARY_PATH "$started" >"$work/$1.out" 2>"$work/$1.err") || rc=$?
  [ "$rc" = "$build_rc" ] || fail "$1: the release's tool exits $rc, the build tree's $build_rc: $(head -3 "$work/$1.err")"
  cmp -s "$work/build.out" "$work/$1.out" || fail "$1: the release's tool prints other than the build tree's tool"
  head -1 "$terminal/dbupgrade.log" | grep -qF ", library: $terminal/libvelmodb.so (project stand-in library), " ||
    fail "$1: the log's first line does not name $terminal/libvelmodb.so: $(head -1 "$terminal/dbupgrade.log")"
  local check
  check=$(cd "$terminal" && env -u LD_LIBRARY_PATH "$started" --check | tail -1)
  [ "$check" = "library: $terminal/libvelmodb.so (project stand-in library)" ] ||
    fail "$1: --check names '$check'"
}
run_in_terminal copied-in copied
run_in_terminal by-full-path full-path

# Without a library in either folder nothing is found.
mkdir "$work/empty"
missing_rc=0
(cd "$work/empty" && env -u LD_LIBRARY_PATH "$release/dbupgrade" 187 >/dev/null 2>"$work/missing.err") || missing_rc=$?
[ "$missing_rc" = 1 ] || fail "the release's tool without a library exits $missing_rc, expected 1"
grep -qF "$work/empty/libvelmodb.so" "$work/missing.err" && grep -qF "$release/libvelmodb.so" "$work/missing.err" ||
  fail "exit 1 does not name both places looked in: $(cat "$work/missing.err")"

[ "$failures" -eq 0 ] && echo "packages $name and $kit_name: ok"
