#!/bin/bash
# Speed and memory of dbupgrade against the database engine alone.
#
# By default it works on a real disk: the work directory is BUILD_DIR/bench-work
# (on /var/tmp when that is on tmpfs), and its file system is printed with the
# results; -w /dev/shm/... measures on tmpfs instead.
#
# For each size it writes a benchmark pair with make_sample_dbs --bench N and
# upgrades fresh copies of it four ways:
#   traced  dbupgrade with VELMODB_TRACE, only to record the statement stream,
#           under strace, which counts its fsync and fdatasync calls and the
#           syncs of a database file itself (one per synced commit);
#   tool    dbupgrade without the trace (the trace costs time), timed;
#   replay  replay_trace of the recorded stream, timed: the same statements
#           straight through SQLite, the yardstick;
#   floor   replay_trace --floor of the recorded stream, timed: only the
#           Executes that succeeded, without transaction statements and
#           queries, in one transaction per database file, with an index on
#           ArOrder(ArId) created first and dropped last: what the same data
#           costs at least on this disk;
#   vacuum  VACUUM INTO of the tool's upgraded pair into a folder beside it,
#           timed (both files): the engine writing the upgraded files afresh
#           on the same disk, the yardstick of the whole upgrade's cost.
# Tool, replay and floor runs take turns, REPEATS times each. The best
# (shortest) run of each kind is reported, since other load on the machine
# only ever adds time; the ratios are medians over the triples of a tool run
# and the replay and floor runs right after it, which see the same load. The
# tool's time leaves out the fixed 2-second pause after the main ladder:
# 2.000 s is subtracted from its wall time (the idle run below shows what a run
# that has nothing to do costs). Peak memory is the maximum resident set size
# from /usr/bin/time. The growth exponent is the slope of the least-squares
# line through (log N, log time) over the sizes run (1.0 is linear).
#
# Checks on every size (a failed one stops the script with exit status 1):
# the replay gives each statement the result the tool got, the floor's
# statements all succeed, the replayed and the floor's databases dump the same
# as the tool's, and the untraced run prints the same as the traced one.
#
# usage: bench/run_benchmark.sh [-b BUILD_DIR] [-w WORK_DIR] [-s "1 4 16"] [-r REPEATS]
#                               [--no-profile] [--no-strace] [--instructions] [--keep]
#   -b  build directory (default build-bench; configured as Release -O2 and
#       built when it has no dbupgrade yet)
#   -w  scratch directory for the databases and traces (default
#       BUILD_DIR/bench-work, or /var/tmp/dbupgrade-bench-USER when that is on
#       tmpfs); put it on the disk whose speed you want to know
#   -s  sizes, factors of make_sample_dbs --bench (default "1 4 16")
#   -r  timed runs of each kind per size (default 9 up to size 4, whose runs
#       take seconds and vary most from run to run, 3 above)
#   --no-profile  skip the per-statement-shape profile of each size
#   --no-strace   do not count syncs (needs no strace; the columns show -)
#   --instructions  also count the instructions of one tool run and one
#                 replay under valgrind's callgrind: a measure that other load
#                 on the machine cannot disturb (about 70 times slower than a
#                 plain run, so meant for the small sizes: -s "1 4")
#   --keep        keep the databases (only the traces, profiles and results
#                 are kept otherwise)
# Results: tables on standard output, and WORK_DIR/results.tsv; per size
# WORK_DIR/N/profile.tsv holds the engine time per statement shape,
# WORK_DIR/N/syncs.txt the strace record of the traced run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-bench"
work=""
sizes="1 4 16"
repeats=""
profile=1
keep=0
instructions=0
syncs=1
usage() {
  sed -n '/^# usage/,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}
bad() {  # MESSAGE
  echo "run_benchmark: $1" >&2
  usage
}
while [ $# -gt 0 ]; do
  case "$1" in
    -b|-w|-s|-r) [ $# -ge 2 ] && [ -n "$2" ] || bad "$1 needs a value" ;;
  esac
  case "$1" in
    -b) build=$(realpath -m "$2"); shift 2 ;;
    -w) work=$(realpath -m "$2"); shift 2 ;;
    -s) sizes="$2"; shift 2 ;;
    -r) repeats="$2"; shift 2 ;;
    --no-profile) profile=0; shift ;;
    --no-strace) syncs=0; shift ;;
    --instructions) instructions=1; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) usage ;;
    *) bad "unknown option: $1" ;;
  esac
done
for n in $sizes; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || bad "-s: sizes are whole numbers from 1, not '$n'"
done
[ -n "${sizes// /}" ] || bad "-s: no sizes given"
if [ -n "$repeats" ] && ! [[ "$repeats" =~ ^[1-9][0-9]*$ ]]; then
  bad "-r: the runs per size are a whole number from 1, not '$repeats'"
fi
fs_type() {  # DIR
  findmnt -n -o FSTYPE -T "$1" 2>/dev/null || stat -f -c %T "$1" 2>/dev/null || echo unknown
}
if [ -z "$work" ]; then
  # The default is a real disk: the build directory's, or /var/tmp's.
  work="$build/bench-work"
  mkdir -p "$work"
  case "$(fs_type "$work")" in
    tmpfs|ramfs) work="/var/tmp/dbupgrade-bench-$(id -un)" ;;
  esac
fi

if [ ! -x /usr/bin/time ]; then
  echo "run_benchmark: /usr/bin/time is missing (Debian package: time)" >&2
  exit 1
fi

if [ "$syncs" = 1 ]; then
  if ! command -v strace >/dev/null; then
    echo "run_benchmark: counting syncs needs strace (Debian package: strace); --no-strace skips it" >&2
    exit 1
  fi
  if ! strace -f -o /dev/null true 2>/dev/null; then
    echo "run_benchmark: strace cannot trace here (ptrace not allowed?); --no-strace skips it" >&2
    exit 1
  fi
  # Stops the traced process at the counted calls only, where strace can.
  strace_filter=()
  if strace -f --seccomp-bpf -e trace=fsync -o /dev/null true 2>/dev/null; then
    strace_filter=(--seccomp-bpf)
  fi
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
fs=$(fs_type "$work")
echo "work directory $work ($fs)" >&2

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

# Counts, in an strace record, the fsync and fdatasync calls, and the synced
# commits: a commit in the default journal mode syncs the database file
# itself exactly once (after the journal's syncs), whether the journal is then
# deleted or, in exclusive locking mode, kept with its header zeroed. So the
# commits are the syncs of a descriptor opened on a database file, not on its
# journal. Prints "SYNC_CALLS COMMITS".
count_syncs() {  # STRACE_OUTPUT
  awk 'match($0, /^[0-9]+ +openat\([^"]*"[^"]*"/) {
         path = $0; sub(/^[^"]*"/, "", path); sub(/".*/, "", path)
         fd = $0; sub(/.*= /, "", fd)
         if (fd + 0 >= 0) database[fd] = (path !~ /-journal$/)
       }
       /^[0-9]+ +(fsync|fdatasync)\(/ {
         calls++
         fd = $0; sub(/^[^(]*\(/, "", fd); sub(/[,)].*/, "", fd)
         if (database[fd]) commits++
       }
       END { printf "%d %d\n", calls, commits }' "$1"
}

# Runs a command under strace in a directory, the record in OUT_FILE.
with_strace() {  # OUT_FILE COMMAND...
  local out=$1
  shift
  strace -f -qq "${strace_filter[@]}" -o "$out" -e trace=fsync,fdatasync,openat "$@"
}

# Counts the orders the upgrade converts: the arbitrage orders (ArOrder) and
# the stored orders (PARKEDORDER, TriggerOrder, LOSSPROFITORDER) of the input.
count_orders() {  # DIR
  local arb stored
  arb=$(sqlite3 "$1/NewArbitrage.dat" "select count(*) from ArOrder")
  stored=$(sqlite3 "$1/velmodb.dat" "select (select count(*) from PARKEDORDER) +
    (select count(*) from TriggerOrder) + (select count(*) from LOSSPROFITORDER)")
  echo $((arb + stored))
}

least() { sort -g | head -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median, over the triples of a tool run and the replay and floor runs right
# after it, of an awk expression of their fields (tool: $1 wall, $2 cpu,
# $3 rss; replay: $4 wall, $5 cpu, $6 rss, $7 engine; floor: $8 wall, $9 cpu,
# $10 rss, $11 engine; vacuum of the tool's pair, right after the tool run:
# $12 wall, $13 cpu, $14 rss). The runs of a triple see the same load, so a
# slow spell of the machine cancels out.
paired() {  # DIR EXPRESSION
  paste -d' ' "$1/tool.runs" "$1/replay.runs" "$1/floor.runs" "$1/vacuum.runs" |
    awk "{ print $2 }" | median
}

# The growth exponent of a column of the results over the sizes: the slope of
# the least-squares line through (log size, log value); "-" below two sizes.
growth() {  # COLUMN_NAME
  awk -F'\t' -v name="$1" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) c = i; next }
    $c > 0 { x = log($1 + 0); y = log($c); n++; sx += x; sy += y; sxx += x * x; sxy += x * y }
    END { d = n * sxx - sx * sx; if (n < 2 || d == 0) print "-"; else printf "%.2f\n", (n * sxy - sx * sy) / d }' \
    "$results"
}

results="$work/results.tsv"
counts="$work/instructions.tsv"
[ "$instructions" = 0 ] ||
  printf 'size\ttool_instructions\treplay_instructions\tratio\tengine_instructions\tratio_engine\n' >"$counts"
printf 'size\ttool_s\treplay_s\tratio\treplay_engine_s\tratio_engine\ttool_cpu_s\treplay_cpu_s\tratio_cpu\ttool_rss_kb\treplay_rss_kb\tstatements\tidle_run_s\truns\torders\ttool_ms_per_1k_orders\tfloor_s\ttool_per_floor\tfloor_statements\tfloor_rss_kb\tsync_calls\tcommits\tfloor_sync_calls\tfloor_commits\tvacuum_s\ttool_per_vacuum\tfs\n' >"$results"

for n in $sizes; do
  dir="$work/$n"
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "== size ${n}x" >&2
  mkdir -p "$dir/input"
  "$build/make_sample_dbs" "$dir/input" --bench "$n"
  ls -l "$dir/input" | awk 'NR > 1 { printf "   %s %d bytes\n", $9, $5 }' >&2
  orders=$(count_orders "$dir/input")
  echo "   orders: $orders (arbitrage and stored)" >&2

  # The statement stream, from a run of its own; its syncs under strace (the
  # trace is flushed, never synced, so it adds none).
  fresh_copy "$dir/input" "$dir/traced"
  rm -f "$dir/trace.tsv"
  if [ "$syncs" = 1 ]; then
    (cd "$dir/traced" && VELMODB_TRACE="$dir/trace.tsv" with_strace "$dir/syncs.txt" "$tool" >"$dir/traced.out")
    read -r sync_calls commits < <(count_syncs "$dir/syncs.txt")
  else
    (cd "$dir/traced" && VELMODB_TRACE="$dir/trace.tsv" "$tool" >"$dir/traced.out")
    sync_calls=-
    commits=-
  fi
  statements=$(wc -l <"$dir/trace.tsv")
  echo "   trace: $statements statements; syncs: $sync_calls fsync/fdatasync calls, $commits commits" >&2

  runs=$repeats
  [ -n "$runs" ] || { [ "$n" -le 4 ] && runs=9 || runs=3; }
  : >"$dir/tool.runs"
  : >"$dir/replay.runs"
  : >"$dir/floor.runs"
  : >"$dir/vacuum.runs"
  for r in $(seq 1 "$runs"); do
    fresh_copy "$dir/input" "$dir/tool"
    read -r wall cpu rss < <(measure "$dir/tool" "$dir/tool.out" "$tool")
    echo "$(awk -v w="$wall" 'BEGIN { printf "%.3f", w - 2.0 }') $cpu $rss" >>"$dir/tool.runs"

    rm -rf "$dir/vacuum"
    mkdir -p "$dir/vacuum"
    read -r wall cpu rss < <(measure "$dir/tool" /dev/null sh -c \
      "sqlite3 velmodb.dat \"VACUUM INTO '$dir/vacuum/velmodb.dat'\" &&
       sqlite3 NewArbitrage.dat \"VACUUM INTO '$dir/vacuum/NewArbitrage.dat'\"")
    echo "$wall $cpu $rss" >>"$dir/vacuum.runs"
    rm -rf "$dir/vacuum"

    fresh_copy "$dir/input" "$dir/replay"
    read -r wall cpu rss < <(measure "$dir/replay" "$dir/replay.out" "$replay" "$dir/trace.tsv")
    engine=$(awk '$1 == "engine_seconds" { print $2 }' "$dir/replay.out")
    echo "$wall $cpu $rss $engine" >>"$dir/replay.runs"

    fresh_copy "$dir/input" "$dir/floor"
    read -r wall cpu rss < <(measure "$dir/floor" "$dir/floor.out" "$replay" --floor "$dir/trace.tsv")
    engine=$(awk '$1 == "engine_seconds" { print $2 }' "$dir/floor.out")
    echo "$wall $cpu $rss $engine" >>"$dir/floor.runs"
    echo "   run $r: tool $(tail -1 "$dir/tool.runs")  replay $(tail -1 "$dir/replay.runs")  floor $(tail -1 "$dir/floor.runs")  vacuum $(tail -1 "$dir/vacuum.runs")" >&2

    mismatches=$(awk '$1 == "mismatches" { print $2 }' "$dir/replay.out")
    if [ "$mismatches" != 0 ]; then
      echo "run_benchmark: size $n: $mismatches replayed statements differ in result" >&2
      exit 1
    fi
    mismatches=$(awk '$1 == "mismatches" { print $2 }' "$dir/floor.out")
    if [ "$mismatches" != 0 ]; then
      echo "run_benchmark: size $n: $mismatches of the floor's statements failed" >&2
      exit 1
    fi
  done
  floor_statements=$(awk '$1 == "statements" { print $2 }' "$dir/floor.out")
  if ! cmp -s "$dir/tool.out" "$dir/traced.out"; then
    echo "run_benchmark: size $n: the untraced run printed something else" >&2
    exit 1
  fi
  tool_sum=$(dump_sum "$dir/tool")
  if [ "$tool_sum" != "$(dump_sum "$dir/replay")" ]; then
    echo "run_benchmark: size $n: the replay left other databases than the tool" >&2
    exit 1
  fi
  if [ "$tool_sum" != "$(dump_sum "$dir/floor")" ]; then
    rollbacks=$(awk '$1 == "rollbacks" { print $2 }' "$dir/floor.out")
    echo "run_benchmark: size $n: the floor left other databases than the tool" \
      "(the trace has $rollbacks rollbacks, whose undone work the floor keeps)" >&2
    exit 1
  fi

  # The floor's syncs, from a run of its own.
  if [ "$syncs" = 1 ]; then
    fresh_copy "$dir/input" "$dir/floor"
    (cd "$dir/floor" && with_strace "$dir/floor-syncs.txt" "$replay" --floor "$dir/trace.tsv" >/dev/null)
    read -r floor_sync_calls floor_commits < <(count_syncs "$dir/floor-syncs.txt")
  else
    floor_sync_calls=-
    floor_commits=-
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
  floor_s=$(cut -d' ' -f1 "$dir/floor.runs" | least)
  floor_rss=$(cut -d' ' -f3 "$dir/floor.runs" | sort -n | tail -1)
  ratio_floor=$(paired "$dir" '$1 / $8')
  vacuum_s=$(cut -d' ' -f1 "$dir/vacuum.runs" | least)
  ratio_vacuum=$(paired "$dir" '$1 / $12')
  ratio=$(paired "$dir" '$1 / $4')
  ratio_engine=$(paired "$dir" '$1 / $7')
  ratio_cpu=$(paired "$dir" '$2 / $5')
  awk -v n="$n" -v t="$tool_s" -v r="$replay_s" -v q="$ratio" -v e="$engine_s" -v qe="$ratio_engine" \
    -v tc="$tool_cpu" -v rc="$replay_cpu" -v qc="$ratio_cpu" -v tm="$tool_rss" -v rm="$replay_rss" \
    -v s="$statements" -v i="$idle" -v k="$runs" -v o="$orders" -v f="$floor_s" -v qf="$ratio_floor" \
    -v fs_="$floor_statements" -v fm="$floor_rss" -v sc="$sync_calls" -v cm="$commits" \
    -v fsc="$floor_sync_calls" -v fcm="$floor_commits" -v fst="$fs" -v vs="$vacuum_s" -v qv="$ratio_vacuum" \
    'BEGIN { printf "%sx\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\t%.3f\t%d\t%d\t%d\t%.3f\t%d\t%d\t%.1f\t%.3f\t%.2f\t%d\t%d\t%s\t%s\t%s\t%s\t%.3f\t%.2f\t%s\n",
             n, t, r, q, e, qe, tc, rc, qc, tm, rm, s, i, k, o, 1000 * t / (o / 1000), f, qf, fs_, fm,
             sc, cm, fsc, fcm, vs, qv, fst }' >>"$results"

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

  if [ "$keep" = 0 ]; then rm -rf "$dir/input" "$dir/traced" "$dir/tool" "$dir/replay" "$dir/floor"; fi
done

echo
echo "Work directory $work on $fs. Size N: make_sample_dbs --bench N."
echo "Wall and CPU (user + system) times in seconds, best of the runs (the runs column); the"
echo "tool's wall time without its 2-second pause. Peak resident memory in KB, largest of the runs."
echo "Ratios are medians over the triples of a tool run and the replay and floor runs after it:"
echo "ratio = tool / replay wall; ratio_engine = tool / wall time spent inside SQLite during"
echo "the replay; ratio_cpu = tool CPU / replay CPU. idle_run_s: a run on the upgraded pair."
cut -f1-14 "$results" | column -t -s $'\t'
echo
echo "Against the floor (replay_trace --floor: the succeeded Executes only, one transaction per"
echo "database, index on ArOrder(ArId)). orders: arbitrage orders (ArOrder) + stored orders"
echo "(PARKEDORDER, TriggerOrder, LOSSPROFITORDER) of the input; tool_ms_per_1k_orders: the"
echo "tool's wall time per 1,000 of them; tool_per_floor: tool / floor wall, median. sync_calls:"
echo "fsync + fdatasync calls of one tool run, commits: its synced commits (syncs of a"
echo "database file itself), both counted with strace; floor_*: the same for one floor run."
echo "vacuum_s: VACUUM INTO of the tool's upgraded pair (both files) on the same disk, best run;"
echo "tool_per_vacuum: tool / vacuum wall, median over the runs (each vacuum right after its tool run)."
cut -f1,15-26 "$results" | column -t -s $'\t'
echo
echo "Growth exponent of the wall time over the size (least squares of log time over log N;"
echo "1.0 is linear): tool $(growth tool_s), replay $(growth replay_s), floor $(growth floor_s)."
printf 'growth\ttool_s\t%s\treplay_s\t%s\tfloor_s\t%s\n' "$(growth tool_s)" "$(growth replay_s)" \
  "$(growth floor_s)" >"$work/growth.tsv"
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
