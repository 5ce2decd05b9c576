#!/bin/bash
# Speed and memory of dbupgrade against the database engine alone.
#
# For each size it writes a benchmark pair with make_sample_dbs --bench N and
# upgrades fresh copies of it three ways:
#   traced  dbupgrade with VELMODB_TRACE, only to record the statement stream;
#   tool    dbupgrade without the trace (the trace costs time), timed;
#   replay  replay_trace of the recorded stream, timed: the same statements
#           straight through SQLite, the yardstick.
# Tool and replay runs alternate, REPEATS times each. The best (shortest) run
# of each kind is reported, since other load on the machine only ever adds
# time; the ratios are medians over the pairs of a tool run and the replay
# run right after it, which see the same load. The tool's time leaves out the fixed 2-second pause after the main
# ladder: 2.000 s is subtracted from its wall time (the idle run below shows
# what a run that has nothing to do costs). Peak memory is the maximum
# resident set size from /usr/bin/time.
#
# Checks on every size: the replay gives each statement the result the tool
# got, the replayed databases dump the same as the tool's, and the untraced
# run prints the same as the traced one.
#
# usage: bench/run_benchmark.sh [-b BUILD_DIR] [-w WORK_DIR] [-s "1 4 16"] [-r REPEATS]
#                               [--no-profile] [--instructions] [--keep]
#   -b  build directory (default build-bench; configured as Release -O2 and
#       built when it has no dbupgrade yet)
#   -w  scratch directory for the databases and traces (default
#       BUILD_DIR/bench-work); put it on the disk whose speed you want to know
#   -s  sizes, factors of make_sample_dbs --bench (default "1 4 16")
#   -r  timed runs of each kind per size (default 9 up to size 4, whose runs
#       take seconds and vary most from run to run, 3 above)
#   --no-profile  skip the per-statement-shape profile of each size
#   --instructions  also count the instructions of one tool run and one
#                 replay under valgrind's callgrind: a measure that other load
#                 on the machine cannot disturb (about 70 times slower than a
#                 plain run, so meant for the small sizes: -s "1 4")
#   --keep        keep the databases (only the traces, profiles and results
#                 are kept otherwise)
# Results: a table on standard output, and WORK_DIR/results.tsv; per size
# WORK_DIR/N/profile.tsv holds the engine time per statement shape.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-bench"
work=""
sizes="1 4 16"
repeats=""
profile=1
keep=0
instructions=0
while [ $# -gt 0 ]; do
  case "$1" in
    -b) build=$(realpath -m "$2"); shift 2 ;;
    -w) work=$(realpath -m "$2"); shift 2 ;;
    -s) sizes="$2"; shift 2 ;;
    -r) repeats="$2"; shift 2 ;;
    --no-profile) profile=0; shift ;;
    --instructions) instructions=1; shift ;;
    --keep) keep=1; shift ;;
    *) sed -n '/^# usage/,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[ -n "$work" ] || work="$build/bench-work"

if [ ! -x /usr/bin/time ]; then
  echo "run_benchmark: /usr/bin/time is missing (Debian package: time)" >&2
  exit 1
fi

if [ "$instructions" = 1 ] && ! command -v valgrind >/dev/null; then
  echo "run_benchmark: --instructions needs valgrind (Debian package: valgrind)" >&2
  exit 1
fi

if [ ! -x "$build/dbupgrade" ]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target dbupgrade velmodb make_sample_dbs replay_trace >/dev/null

tool="$build/dbupgrade"
replay="$build/replay_trace"
mkdir -p "$work"

# Runs a command in a directory under /usr/bin/time; prints "WALL CPU RSS_KB"
# (seconds, user+system seconds, kilobytes). Its standard output goes to OUT.
measure() {  # DIR OUT COMMAND...
  local dir=$1 out=$2
  shift 2
  local stats="$dir/.time"
  local start end user sys rss
  start=$EPOCHREALTIME
  (cd "$dir" && /usr/bin/time -o "$stats" -f '%U %S %M' "$@" >"$out")
  end=$EPOCHREALTIME
  read -r user sys rss <"$stats"
  rm -f "$stats"
  awk -v s="$start" -v e="$end" -v u="$user" -v y="$sys" -v m="$rss" \
    'BEGIN { printf "%.3f %.2f %d\n", e - s, u + y, m }'
}

fresh_copy() {  # FROM TO
  rm -rf "$2"
  mkdir -p "$2"
  cp "$1/velmodb.dat" "$1/NewArbitrage.dat" "$2/"
}

dump_sum() {  # DIR
  (sqlite3 "$1/velmodb.dat" .dump; sqlite3 "$1/NewArbitrage.dat" .dump) | md5sum | cut -d' ' -f1
}

least() { sort -g | head -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median, over the pairs of a tool run and the replay run right after it, of
# an awk expression of their fields (tool: $1 wall, $2 cpu, $3 rss; replay:
# $4 wall, $5 cpu, $6 rss, $7 engine). The two runs of a pair see the same
# load, so a slow spell of the machine cancels out.
paired() {  # DIR EXPRESSION
  paste -d' ' "$1/tool.runs" "$1/replay.runs" | awk "{ print $2 }" | median
}

results="$work/results.tsv"
counts="$work/instructions.tsv"
[ "$instructions" = 0 ] ||
  printf 'size\ttool_instructions\treplay_instructions\tratio\tengine_instructions\tratio_engine\n' >"$counts"
printf 'size\ttool_s\treplay_s\tratio\treplay_engine_s\tratio_engine\ttool_cpu_s\treplay_cpu_s\tratio_cpu\ttool_rss_kb\treplay_rss_kb\tstatements\tidle_run_s\truns\n' >"$results"

for n in $sizes; do
  dir="$work/$n"
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "== size ${n}x" >&2
  mkdir -p "$dir/input"
  "$build/make_sample_dbs" "$dir/input" --bench "$n"
  ls -l "$dir/input" | awk 'NR > 1 { printf "   %s %d bytes\n", $9, $5 }' >&2

  # The statement stream, from a run of its own.
  fresh_copy "$dir/input" "$dir/traced"
  rm -f "$dir/trace.tsv"
  (cd "$dir/traced" && VELMODB_TRACE="$dir/trace.tsv" "$tool" >"$dir/traced.out")
  statements=$(wc -l <"$dir/trace.tsv")
  echo "   trace: $statements statements" >&2

  runs=$repeats
  [ -n "$runs" ] || { [ "$n" -le 4 ] && runs=9 || runs=3; }
  : >"$dir/tool.runs"
  : >"$dir/replay.runs"
  for r in $(seq 1 "$runs"); do
    fresh_copy "$dir/input" "$dir/tool"
    read -r wall cpu rss < <(measure "$dir/tool" "$dir/tool.out" "$tool")
    echo "$(awk -v w="$wall" 'BEGIN { printf "%.3f", w - 2.0 }') $cpu $rss" >>"$dir/tool.runs"

    fresh_copy "$dir/input" "$dir/replay"
    read -r wall cpu rss < <(measure "$dir/replay" "$dir/replay.out" "$replay" "$dir/trace.tsv")
    engine=$(awk '$1 == "engine_seconds" { print $2 }' "$dir/replay.out")
    echo "$wall $cpu $rss $engine" >>"$dir/replay.runs"
    echo "   run $r: tool $(tail -1 "$dir/tool.runs")  replay $(tail -1 "$dir/replay.runs")" >&2

    mismatches=$(awk '$1 == "mismatches" { print $2 }' "$dir/replay.out")
    if [ "$mismatches" != 0 ]; then
      echo "run_benchmark: size $n: $mismatches replayed statements differ in result" >&2
      exit 1
    fi
  done
  if ! cmp -s "$dir/tool.out" "$dir/traced.out"; then
    echo "run_benchmark: size $n: the untraced run printed something else" >&2
    exit 1
  fi
  if [ "$(dump_sum "$dir/tool")" != "$(dump_sum "$dir/replay")" ]; then
    echo "run_benchmark: size $n: the replay left other databases than the tool" >&2
    exit 1
  fi

  # What a run with nothing to do costs: both databases are current now.
  read -r idle _ _ < <(measure "$dir/tool" /dev/null "$tool")

  if [ "$profile" = 1 ]; then
    fresh_copy "$dir/input" "$dir/replay"
    (cd "$dir/replay" && "$replay" --profile "$dir/profile.tsv" "$dir/trace.tsv" >/dev/null)
  fi

  tool_s=$(cut -d' ' -f1 "$dir/tool.runs" | least)
  tool_cpu=$(cut -d' ' -f2 "$dir/tool.runs" | least)
  tool_rss=$(cut -d' ' -f3 "$dir/tool.runs" | sort -n | tail -1)
  replay_s=$(cut -d' ' -f1 "$dir/replay.runs" | least)
  replay_cpu=$(cut -d' ' -f2 "$dir/replay.runs" | least)
  replay_rss=$(cut -d' ' -f3 "$dir/replay.runs" | sort -n | tail -1)
  engine_s=$(cut -d' ' -f4 "$dir/replay.runs" | least)
  ratio=$(paired "$dir" '$1 / $4')
  ratio_engine=$(paired "$dir" '$1 / $7')
  ratio_cpu=$(paired "$dir" '$2 / $5')
  awk -v n="$n" -v t="$tool_s" -v r="$replay_s" -v q="$ratio" -v e="$engine_s" -v qe="$ratio_engine" \
    -v tc="$tool_cpu" -v rc="$replay_cpu" -v qc="$ratio_cpu" -v tm="$tool_rss" -v rm="$replay_rss" \
    -v s="$statements" -v i="$idle" -v k="$runs" \
    'BEGIN { printf "%sx\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\t%.3f\t%d\t%d\t%d\t%.3f\t%d\n",
             n, t, r, q, e, qe, tc, rc, qc, tm, rm, s, i, k }' >>"$results"

  if [ "$instructions" = 1 ]; then
    # Both at once: each runs on one core, and the counts do not depend on
    # what else the machine does.
    fresh_copy "$dir/input" "$dir/tool"
    fresh_copy "$dir/input" "$dir/replay"
    (cd "$dir/tool" && valgrind --tool=callgrind --callgrind-out-file="$dir/tool.callgrind" \
      "$tool" >/dev/null 2>"$dir/tool.valgrind") &
    (cd "$dir/replay" && valgrind --tool=callgrind --callgrind-out-file="$dir/replay.callgrind" \
      "$replay" "$dir/trace.tsv" >/dev/null 2>"$dir/replay.valgrind") &
    wait
    tool_ir=$(awk '/Collected :/ { print $NF }' "$dir/tool.valgrind")
    replay_ir=$(awk '/Collected :/ { print $NF }' "$dir/replay.valgrind")
    # The engine's share of the replay: what the SQLite calls made straight
    # from the replay's main cost, everything inside them included.
    engine_ir=$(callgrind_annotate --tree=calling --inclusive=yes "$dir/replay.callgrind" 2>/dev/null |
      awk '/\* .*:main \[/ { inside = 1; next } inside && NF == 0 { inside = 0 }
           inside && /sqlite3_/ { gsub(",", "", $1); sum += $1 } END { printf "%.0f", sum }')
    awk -v n="$n" -v t="$tool_ir" -v r="$replay_ir" -v e="$engine_ir" \
      'BEGIN { printf "%sx\t%.0f\t%.0f\t%.4f\t%.0f\t%.4f\n", n, t, r, t / r, e, t / e }' >>"$counts"
  fi

  if [ "$keep" = 0 ]; then rm -rf "$dir/input" "$dir/traced" "$dir/tool" "$dir/replay"; fi
done

echo
echo "Wall and CPU (user + system) times in seconds, best of the runs (the runs column); the"
echo "tool's wall time without its 2-second pause. Peak resident memory in KB, largest of the runs."
echo "Ratios are medians over the pairs of a tool run and the replay run after it:"
echo "ratio = tool / replay wall; ratio_engine = tool / wall time spent inside SQLite during"
echo "the replay; ratio_cpu = tool CPU / replay CPU. idle_run_s: a run on the upgraded pair."
column -t -s $'\t' "$results"
if [ "$instructions" = 1 ]; then
  echo
  echo "Instructions of one run each, counted by callgrind. The replay's include its reading"
  echo "of the trace; engine_instructions are those of its SQLite calls alone, and"
  echo "ratio_engine = tool / engine. WORK_DIR/N/*.callgrind show where they go (callgrind_annotate):"
  column -t -s $'\t' "$counts"
fi
if [ "$profile" = 1 ]; then
  for n in $sizes; do
    echo
    echo "Size ${n}x, statement shapes by engine time (top 6):"
    awk -F'\t' 'NR > 1 { total += $1; line[NR] = $0 }
      END { for (i = 2; i <= 7 && i <= NR; i++) { split(line[i], f, "\t");
              printf "  %5.1f%%  %8.3f s  %7d x  %s\n", 100 * f[1] / total, f[1], f[2], substr(f[4], 1, 90) } }' \
      "$work/$n/profile.tsv"
  done
fi
