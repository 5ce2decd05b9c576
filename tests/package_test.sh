#!/bin/bash
# The Linux release package as support staff unpack it: only the tool, the
# library and README.txt (CR LF), and the unpacked tool, started from another
# folder with no LD_LIBRARY_PATH, loads the library beside it and upgrades a
# pair as the build tree's tool does.
#
#   package_test.sh CPACK CPACK_CONFIG PACKAGE_NAME DBUPGRADE MAKE_SAMPLE_DBS
set -euo pipefail
cpack="$1" config="$2" name="$3"
# Absolute: the runs below start in other folders.
tool=$(readlink -f "$4") maker=$(readlink -f "$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Into a folder of its own, so that the build tree's package is left alone.
"$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
archive="$work/out/$name.tar.gz"
[ -f "$archive" ] || {
  echo "FAIL: no $name.tar.gz; cpack wrote: $(ls "$work/out")"
  exit 1
}
listed=$(tar tzf "$archive" | grep -v '/$' | sort | tr '\n' ' ')
expected="$name/README.txt $name/dbupgrade $name/libvelmodb.so "
[ "$listed" = "$expected" ] || fail "package holds: $listed; expected: $expected"

mkdir "$work/unpacked"
tar xzf "$archive" -C "$work/unpacked"
packaged="$work/unpacked/$name"
perl -0777 -ne 'exit(/(?<!\r)\n|\r(?!\n)|[^\x00-\x7f]/ || !/\r\n\z/ ? 1 : 0)' "$packaged/README.txt" ||
  fail "README.txt is not plain ASCII with CR LF line ends"

version=$(env -u LD_LIBRARY_PATH "$packaged/dbupgrade" --version) || fail "--version failed"
[ "$version" = "$("$tool" --version)" ] || fail "--version says '$version', the build tree's tool '$("$tool" --version)'"

for side in build packaged; do
  "$maker" --small "$work/$side" >/dev/null
done
build_rc=0 packaged_rc=0
(cd "$work/build" && "$tool" >"$work/build.out" 2>/dev/null) || build_rc=$?
(cd "$work/packaged" && env -u LD_LIBRARY_PATH "$packaged/dbupgrade" >"$work/packaged.out" 2>"$work/packaged.err") ||
  packaged_rc=$?
[ "$packaged_rc" = "$build_rc" ] || fail "packaged tool exits $packaged_rc, the build tree's $build_rc: $(head -3 "$work/packaged.err")"
cmp -s "$work/build.out" "$work/packaged.out" || fail "packaged tool prints other than the build tree's tool"

# The library it loaded was the one beside it: without that, nothing is found.
rm "$packaged/libvelmodb.so"
missing_rc=0
(cd "$work/packaged" && env -u LD_LIBRARY_PATH "$packaged/dbupgrade" 187 >/dev/null 2>&1) || missing_rc=$?
[ "$missing_rc" = 1 ] || fail "packaged tool without libvelmodb.so exits $missing_rc, expected 1"

[ "$failures" -eq 0 ] && echo "package $name: ok"
