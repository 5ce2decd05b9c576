#!/bin/bash
# Checks the format of the project's own C++ sources, builds the tool with
# warnings as errors and runs every test: the unit and end-to-end tests, the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded
# fuzz run, and the 32-bit Windows build checked under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Every C++ file of the project (the folders below hold no third-party code;
# the SQLite amalgamation for Windows lives in the build folder). Files that
# must keep a hand-made layout say so with "// clang-format off".
echo "== clang-format"
find db ladder maindb arbdb driver velmodb tests tools bench fuzz \
  -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDBUPGRADE_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

for extra in scripts/test_sanitizers.sh scripts/test_fuzz.sh scripts/test_windows.sh; do
  if [ -x "$extra" ]; then
    echo "== $extra"
    "$extra"
  fi
done
