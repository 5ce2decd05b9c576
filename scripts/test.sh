#!/bin/bash
# Checks the format of the project's own C++ sources, builds the tool with
# warnings as errors and runs every test: the unit and end-to-end tests, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded
# fuzz run, and the 32-bit Windows build checked under wine.
#
#   scripts/test.sh [--no-windows]
#
# --no-windows (or DBUPGRADE_NO_WINDOWS=1) skips the Windows check when its
# tools are not installed; without it missing tools fail the run, so that a
# machine set up without them never passes for one that checked everything.
set -euo pipefail
source "$(dirname "$0")/no_windows_option.sh"
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Every C++ file of the project (the folders below hold no third-party code;
# the SQLite amalgamation for Windows lives in the build folder). Files that
# must keep a hand-made layout say so with "// clang-format off".
echo "== clang-format"
find text db files ladder maindb arbdb restore driver velmodb tests tools bench fuzz \
  -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDBUPGRADE_WERROR=ON
cmake --build build -j"$jobs"
# Many tests wait in the tool's closing pause: twice as many as cores keep them busy.
ctest --test-dir build --output-on-failure -j"$((jobs * 2))"

for extra in scripts/test_sanitizers.sh scripts/test_fuzz.sh; do
  echo "== $extra"
  "$extra"
done

echo "== scripts/test_windows.sh"
status=0
scripts/test_windows.sh || status=$?
if [ "$status" -eq 77 ] && [ "$no_windows" = 1 ]; then
  echo "== Windows check SKIPPED (--no-windows or DBUPGRADE_NO_WINDOWS=1): its tools are not installed"
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
