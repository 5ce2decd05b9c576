#!/bin/bash
# Regenerates the golden records in tests/golden/ from a built tool:
#   scripts/update_golden.sh [BUILD_DIR]        (default: build)
#
# Only for a deliberate change of the statements the tool sends or of what it
# prints. Read the diff of every regenerated file before committing it: only
# the lines meant to change may differ (docs/testing.md, "Golden records").
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool="$PWD/$build/dbupgrade"
builder="$PWD/$build/make_sample_dbs"
golden="$PWD/tests/golden"
for program in "$tool" "$builder"; do
  if [ ! -x "$program" ]; then
    echo "update_golden: $program is missing; build first" >&2
    exit 2
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$golden"

# Both database paths are folders, so neither opens and every statement fails.
for start in 0 120 188; do
  dir="$work/all-fail-$start"
  mkdir -p "$dir/velmodb.dat" "$dir/NewArbitrage.dat"
  # Exit code 5: a database did not open.
  status=0
  (cd "$dir" && "$tool" "$start" >"$golden/all-fail-$start.out" 2>/dev/null) || status=$?
  [ "$status" -eq 5 ] || { echo "update_golden: all-fail $start exited $status" >&2; exit 1; }
done

# The main database does not open; the arbitrage file is empty.
dir="$work/arb-empty"
mkdir -p "$dir/velmodb.dat"
: >"$dir/NewArbitrage.dat"
status=0
(cd "$dir" && "$tool" 0 >"$golden/arb-empty.out" 2>/dev/null) || status=$?
[ "$status" -eq 5 ] || { echo "update_golden: arb-empty exited $status" >&2; exit 1; }

# Every statement of a full upgrade of the sample pair, with its result.
dir="$work/sample"
mkdir -p "$dir"
"$builder" "$dir" >/dev/null
rm -f "$golden/sample-upgrade.trace"
(cd "$dir" && VELMODB_TRACE="$golden/sample-upgrade.trace" "$tool" >"$golden/sample-upgrade.out" 2>/dev/null)

echo "update_golden: rewritten; read what changed with: git diff --stat tests/golden && git diff tests/golden"
