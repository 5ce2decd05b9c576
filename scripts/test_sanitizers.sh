#!/bin/bash
# Builds the tool, its stand-in library and the tests with AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan) and runs every test there. The
# tests also run the built dbupgrade, which loads the sanitized libvelmodb.so,
# so both are checked. Any report fails the run: the sanitizers stop the
# process at the first one with a nonzero exit code, which every test checks
# (a run of the tool that a test kills on purpose must die of the kill and of
# nothing else). AddressSanitizer and LeakSanitizer reports also go to a log
# that is checked at the end, so that none is missed whatever a test does
# with the output of a run; UndefinedBehaviorSanitizer, built in beside
# AddressSanitizer, prints to stderr only.
#
# GCC builds it: the sources need GBK execution literals
# (-fexec-charset=GBK), which clang does not offer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build="$root/build-asan"
jobs=$(nproc 2>/dev/null || echo 2)

CC=gcc CXX=g++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDBUPGRADE_SANITIZE=ON -DDBUPGRADE_WERROR=ON
cmake --build "$build" -j"$jobs"

logs="$build/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"

# The stand-in library, like the terminal's own, hands out database objects
# that live until the process ends; nothing frees them, by design.
suppressions="$build/lsan.supp"
cat >"$suppressions" <<'EOF'
leak:CreateVelmoDB
EOF

# The long tests that check many points of a whole upgrade (the kill points
# of crash_test.cpp, the power cuts of power_loss_test.cpp) cost several
# times as much here: a seeded part of their points serves (support/test_part.h),
# while the plain build checks them all. The seed changes daily, so that the
# days together cover every point; a failure names both values, and setting
# them again runs the same part.
export DBUPGRADE_TEST_PART=${DBUPGRADE_TEST_PART:-20}
export DBUPGRADE_TEST_SEED=${DBUPGRADE_TEST_SEED:-$(date -u +%Y%m%d)}
echo "== a seeded part of the long tests: DBUPGRADE_TEST_PART=$DBUPGRADE_TEST_PART DBUPGRADE_TEST_SEED=$DBUPGRADE_TEST_SEED"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$logs/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"

status=0
ctest --test-dir "$build" --output-on-failure -j"$((jobs * 2))" || status=$?

reports=$(find "$logs" -type f | sort)
if [ -n "$reports" ]; then
  echo "== sanitizer reports"
  for report in $reports; do
    echo "-- $report"
    cat "$report"
  done
  status=1
fi
exit $status
