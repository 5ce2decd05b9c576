#!/bin/bash
# Builds the conversions fuzz target (build-fuzz: clang, libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer), re-runs every saved
# regression input under fuzz/regressions/, then fuzzes for a bounded time
# over the seeds in fuzz/corpus/.
#
# An input that crashes, leaks, hangs or runs out of memory is written to
# fuzz/regressions/ and the script fails; commit that file beside the fix so
# that every later run checks it first. Inputs that the fuzzer finds
# interesting are kept in build-fuzz/corpus, never in the source tree.
#
#   scripts/test_fuzz.sh [SECONDS]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDBUPGRADE_FUZZ=ON -DDBUPGRADE_TESTS=OFF -DDBUPGRADE_SANITIZE=ON
cmake --build "$build" --target conversions_fuzz -j"$jobs"
fuzzer="$build/fuzz/conversions_fuzz"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

mkdir -p fuzz/regressions
shopt -s nullglob
regressions=(fuzz/regressions/*)
if [ ${#regressions[@]} -gt 0 ]; then
  echo "== ${#regressions[@]} saved regression input(s)"
  "$fuzzer" -timeout=25 "${regressions[@]}"
fi

echo "== fuzzing for ${seconds}s"
mkdir -p "$build/corpus"
"$fuzzer" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len=8192 \
  -dict=fuzz/conversions.dict -artifact_prefix=fuzz/regressions/ -print_final_stats=1 \
  "$build/corpus" fuzz/corpus
