#!/bin/bash
# Builds the tool and runs every test: the unit and end-to-end tests, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzz
# run, and the 32-bit Windows build checked under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

for extra in scripts/test_sanitizers.sh scripts/test_fuzz.sh scripts/test_windows.sh; do
  if [ -x "$extra" ]; then
    echo "== $extra"
    "$extra"
  fi
done
