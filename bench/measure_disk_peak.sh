#!/bin/bash
# How much free disk space an upgrade needs at its peak.
#
# The peak of a run is the largest amount, at any moment of one run of
# dbupgrade (no argument) in a folder, by which the blocks that the folder's
# files take (velmodb.dat, NewArbitrage.dat, their -journal files and anything
# else the run creates there) exceed what the two files took before the run.
# Each file is held in exclusive locking mode for the whole run, so its
# rollback journal is not deleted at a commit: its header is zeroed and the
# file keeps the size of the largest transaction so far until the database is
# closed at the end of the run. The peak is therefore the growth of both files
# plus the largest journal of each.
#
# Each pair is measured two ways:
#   tmpfs   the pair is copied into a tmpfs of a chosen size (mount -t tmpfs,
#           so root is needed) and upgraded there; a binary search finds the
#           smallest size, in steps of GRANULE, at which the run exits 0 and
#           leaves velmodb.dat at 187 and NewArbitrage.dat at 36 (a run that
#           runs out of space exits 4, or 3 when the check before writing
#           fails). need = that size minus the pages the pair took on it.
#           tmpfs counts whole pages of what a file holds, which on a file
#           without holes is its block count here;
#   sample  the pair is upgraded once on WORK_DIR's disk while a sampler
#           (python3) reads, about every millisecond, the block count
#           (st_blocks) and the size of every file in the folder, the regular
#           files the process holds open elsewhere (SQLite's temporary files,
#           already unlinked, in its temporary directory: SQLITE_TMPDIR,
#           TMPDIR, else /var/tmp), and the statement trace (VELMODB_TRACE),
#           which tells the step that is running. It gives the peak in blocks
#           and in bytes (apparent size), what grew elsewhere, and per step
#           the growth of each file and of its journal.
# The sampled run goes first; its peak brackets the binary search, so that a
# large pair takes about 8 tmpfs runs. Sampled on tmpfs (--sample-on-tmpfs)
# the peak equals the binary search's result: the journals keep their size to
# the end, so the peak is the last moment before the files are closed and no
# sample misses it. On ext4 the block counts differ from it by a block or two,
# now more, now less: ext4 counts the blocks it reserves for data not yet
# written out and the index blocks of a fragmented file's extent tree. The
# step named in the per-step table is the one whose statements the trace had
# shown when the sample was taken, so it is exact only where steps last longer
# than a sample (on a disk, where every commit syncs; on tmpfs a growth may
# show under a later step).
#
# A pair is SIZE or SIZE@STATE:
#   SIZE   small (make_sample_dbs --small), default (make_sample_dbs with no
#          size), or N (make_sample_dbs --bench N)
#   STATE  mainS    after a run whose main ladder stopped at step S (the
#                   stamp that ends step S answers "disk full", so velmodb.dat
#                   stays at S; the arbitrage ladder then stops at 32)
#          arbA     after a run whose arbitrage ladder stopped at step A
#                   (velmodb.dat current, NewArbitrage.dat at A)
#          current  after a whole run: nothing is left to do
# Every pair also gets the estimate of the need (the formula below, from the
# pair's file sizes and versions before the run) and its ratio to the tmpfs
# need (to the sampled peak with --no-tmpfs).
#
# usage: bench/measure_disk_peak.sh [-b BUILD_DIR] [-w WORK_DIR] [-p "PAIRS"]
#                                   [-g GRANULE_KB] [--no-tmpfs] [--temp-on-tmpfs]
#                                   [--sample-on-tmpfs] [--keep]
#   -b  build directory holding dbupgrade, libvelmodb.so and make_sample_dbs
#       (default build; configured as RelWithDebInfo and built when they are
#       missing)
#   -w  scratch directory (default /var/tmp/dbupgrade-space-USER); the
#       sampled runs take place there, so put it on a real disk
#   -p  pairs to measure (default: small default 1 4 16 4@main145 4@main175
#       4@arb23 4@arb25 4@arb32 4@current 1@main145 1@arb23 16@arb25)
#   -g  step of the binary search in KiB, a multiple of 4 (default: the pair's
#       sampled peak / 4096, at least 4)
#   --no-tmpfs  sample only (needs no root)
#   --temp-on-tmpfs  the tmpfs runs keep SQLite's temporary files on the same
#               tmpfs (SQLITE_TMPDIR), as when the temporary directory is on
#               the folder's disk; the sampled run keeps them where they are
#   --sample-on-tmpfs  the sampled run takes place on a tmpfs large enough
#               for it, not on WORK_DIR's disk: its peak then counts pages as
#               the binary search does
#   --keep      keep the pairs, the run folders and the sampled runs'
#               statement traces (the results are kept)
# Results: a table on standard output, WORK_DIR/results.tsv, and per pair
# WORK_DIR/PAIR/steps.tsv (the steps that grew a file or its journal).
# Needs python3 and the sqlite3 shell. Bad options print the usage on stderr
# and exit with 2; a failed check stops the script with exit status 1.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build"
work="/var/tmp/dbupgrade-space-$(id -un)"
pairs="small default 1 4 16 4@main145 4@main175 4@arb23 4@arb25 4@arb32 4@current 1@main145 1@arb23 16@arb25"
granule_kb=""
use_tmpfs=1
temp_on_tmpfs=0
sample_on_tmpfs=0
keep=0

usage() {
  sed -n '/^# usage:/,/^#   --keep/p' "$0" | sed 's/^# \{0,1\}//' >&2
}
bad() {
  echo "measure_disk_peak: $1" >&2
  usage
  exit 2
}
fail() {
  echo "measure_disk_peak: $1" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    -b | -w | -p | -g)
      [ $# -ge 2 ] || bad "$1 needs a value"
      case "$1" in
        -b) build=$(realpath -m "$2") ;;
        -w) work=$(realpath -m "$2") ;;
        -p) pairs=$2 ;;
        -g) granule_kb=$2 ;;
      esac
      shift 2
      ;;
    --no-tmpfs) use_tmpfs=0; shift ;;
    --temp-on-tmpfs) temp_on_tmpfs=1; shift ;;
    --sample-on-tmpfs) sample_on_tmpfs=1; shift ;;
    --keep) keep=1; shift ;;
    -h | --help) usage; exit 0 ;;
    *) bad "unknown option '$1'" ;;
  esac
done
if [ -n "$granule_kb" ] && { ! [[ "$granule_kb" =~ ^[1-9][0-9]*$ ]] || [ $((granule_kb % 4)) != 0 ]; }; then
  bad "-g: the step is a whole number of KiB, a multiple of 4, not '$granule_kb'"
fi
[ -n "${pairs// /}" ] || bad "-p: no pairs"
for pair in $pairs; do
  [[ "$pair" =~ ^(small|default|[1-9][0-9]*)(@(main[0-9]+|arb[0-9]+|current))?$ ]] ||
    bad "-p: '$pair' is not SIZE or SIZE@STATE (SIZE: small, default or N; STATE: mainS, arbA or current)"
  case "$pair" in
    *@main*)
      step=${pair#*@main}
      if [ "$step" -lt 31 ] || [ "$step" -gt 186 ]; then bad "-p: '$pair': main steps are 31..186"; fi
      ;;
    *@arb*)
      step=${pair#*@arb}
      if [ "$step" -gt 35 ]; then bad "-p: '$pair': arbitrage steps are 0..35"; fi
      ;;
  esac
done

command -v python3 >/dev/null || fail "the sampler needs python3"
command -v sqlite3 >/dev/null || fail "reading the versions needs the sqlite3 shell (Debian package: sqlite3)"
if [ "$sample_on_tmpfs" = 1 ] && [ "$use_tmpfs" = 0 ]; then
  bad "--sample-on-tmpfs mounts a tmpfs, which --no-tmpfs rules out"
fi
if [ "$use_tmpfs" = 1 ] && [ "$(id -u)" != 0 ]; then
  fail "mounting a tmpfs needs root; --no-tmpfs samples only"
fi
if [ ! -x "$build/dbupgrade" ] || [ ! -e "$build/libvelmodb.so" ] || [ ! -x "$build/make_sample_dbs" ]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j6 --target dbupgrade velmodb make_sample_dbs >/dev/null
fi
tool="$build/dbupgrade"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)
mnt="$work/mnt.$$"
sample_mnt=""
cleanup() {
  if mountpoint -q "$mnt" 2>/dev/null; then umount "$mnt" || true; fi
  rmdir "$mnt" 2>/dev/null || true
  if [ -n "$sample_mnt" ] && mountpoint -q "$sample_mnt" 2>/dev/null; then umount "$sample_mnt" || true; fi
}
trap cleanup EXIT

# The sampler: runs the tool in FOLDER and samples until it ends. Writes
# OUT/summary (key value lines), OUT/phases.tsv (one line per step seen, in
# order: the step, both files' blocks when it ended, the largest blocks of
# each journal and of the temporary files elsewhere while it ran) and
# OUT/tool.stderr.
read -r -d '' sampler <<'PYTHON' || true
import os, subprocess, sys, time

folder, tool, out, v0, a0 = sys.argv[1:6]
trace = out + "/trace.tsv"
errpath = out + "/tool.stderr"
names = ("velmodb.dat", "NewArbitrage.dat")


def usage_of_folder():
    blocks, sizes = {}, {}
    for e in os.scandir(folder):
        try:
            st = e.stat(follow_symlinks=False)
        except FileNotFoundError:
            continue
        blocks[e.name] = st.st_blocks * 512
        sizes[e.name] = st.st_size
    return blocks, sizes


def elsewhere(pid, paths):
    fds = "/proc/%d/fd" % pid
    total = 0
    try:
        entries = os.listdir(fds)
    except OSError:
        return 0
    for fd in entries:
        try:
            target = os.readlink(fds + "/" + fd)
            st = os.stat(fds + "/" + fd)
        except OSError:
            continue
        if not target.startswith("/") or target.startswith(folder + "/"):
            continue
        if target in (trace, errpath) or (st.st_mode & 0o170000) != 0o100000:
            continue
        total += st.st_blocks * 512
        paths.add(os.path.dirname(target.replace(" (deleted)", "")))
    return total


blocks, sizes = usage_of_folder()
before = sum(blocks.get(n, 0) for n in names)
before_bytes = sum(sizes.get(n, 0) for n in names)
open(trace, "w").close()
tr = open(trace, "rb")
err = open(errpath, "wb")
start = time.monotonic()
p = subprocess.Popen([tool], cwd=folder, env=dict(os.environ, VELMODB_TRACE=trace),
                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
main_step, arb_step, arb_started, pending = int(v0), int(a0), False, b""
main_next, arb_next = main_step, arb_step
phase = "main %d" % main_step
peak, peak_bytes, peak_phase, peak_blocks = -1, -1, "", {}
other_peak, other_paths, samples = 0, set(), 0
phases, order = {}, []
main_stamp, arb_stamp = b"update verinfo set dbversion=", b"update verInfo set ver="
while True:
    done = p.poll() is not None
    pending += tr.read()
    lines = pending.split(b"\n")
    pending = lines.pop()
    for line in lines:
        f = line.split(b"\t", 3)
        if len(f) < 4:
            continue
        db, _, rc, sql = f
        if db == b"NewArbitrage.dat" and sql.startswith(b"select ver from verInfo"):
            arb_started = True
        elif rc == b"0" and db == b"velmodb.dat" and sql.startswith(main_stamp):
            main_next = int(sql[len(main_stamp):].rstrip(b";"))
        elif rc == b"0" and db == b"NewArbitrage.dat" and sql.startswith(arb_stamp):
            arb_next = int(sql[len(arb_stamp):].split(b" ")[0])
        elif sql.startswith(b"Commit Transaction"):
            # A step's pages reach the file at its commit, after its stamp.
            if db == b"velmodb.dat":
                main_step = main_next
            else:
                arb_step = arb_next
    phase = ("arb %d" % arb_step) if arb_started else ("main %d" % main_step)
    blocks, sizes = usage_of_folder()
    other = elsewhere(p.pid, other_paths)
    samples += 1
    delta = sum(blocks.values()) - before
    if delta > peak:
        peak, peak_phase, peak_blocks = delta, phase, blocks
    peak_bytes = max(peak_bytes, sum(sizes.values()) - before_bytes)
    other_peak = max(other_peak, other)
    d = phases.get(phase)
    if d is None:
        d = phases[phase] = [0, 0, 0, 0, 0]
        order.append(phase)
    d[0], d[1] = blocks.get(names[0], 0), blocks.get(names[1], 0)
    d[2] = max(d[2], blocks.get(names[0] + "-journal", 0))
    d[3] = max(d[3], blocks.get(names[1] + "-journal", 0))
    d[4] = max(d[4], other)
    if done:
        break
    time.sleep(0.001)
seconds = time.monotonic() - start
with open(out + "/summary", "w") as s:
    s.write("rc %d\nbefore %d\npeak %d\npeak_bytes %d\npeak_phase %s\n" %
            (p.returncode, before, peak, peak_bytes, peak_phase.replace(" ", "_")))
    s.write("peak_main_journal %d\npeak_arb_journal %d\n" %
            (peak_blocks.get(names[0] + "-journal", 0), peak_blocks.get(names[1] + "-journal", 0)))
    s.write("elsewhere %d\nelsewhere_dirs %s\nsamples %d\nseconds %.1f\n" %
            (other_peak, ",".join(sorted(other_paths)) or "-", samples, seconds))
with open(out + "/phases.tsv", "w") as s:
    for ph in order:
        s.write("%s\t%s\n" % (ph, "\t".join(str(v) for v in phases[ph])))
PYTHON

main_version() {  # DIR
  sqlite3 "$1/velmodb.dat" 'select dbversion from verinfo' 2>/dev/null || echo 11
}
arb_version() {  # DIR: 0 without verInfo
  local v
  v=$(sqlite3 "$1/NewArbitrage.dat" 'select ver from verInfo where idx=0' 2>/dev/null) || v=0
  echo "${v:-0}"
}
blocks_of() {  # FILE...: bytes in blocks
  du -B1 -c "$@" | tail -1 | cut -f1
}
bytes_of() {  # FILE
  stat -c %s "$1"
}
copy_pair() {  # FROM TO
  mkdir -p "$2"
  cp "$1/velmodb.dat" "$1/NewArbitrage.dat" "$2/"
}

# The estimate of the need, in bytes, from the sizes M and A of velmodb.dat
# and NewArbitrage.dat before the run and their stored versions V and R (the
# steps V..186 and R..35 are still to run). Each heavy step still to run adds
# a share of its file's present size (right column); what the step measured
# is in the middle:
#   main 143      renames eight tables, copies them and keeps the old
#                 ones: the file grows by 1.04 to 1.06 M            1.30 M
#   main 144-186  row conversions (145, 175): journal and growth
#                 under 0.003 M                                     0.01 M
#   arb 21        two indexes: +0.14 A, and 0.12 A of sort files in
#                 the temporary directory while it runs             0.50 A
#   arb 23        the leg table ArOrderLegInfo: +0.64 A             1.30 A
#   arb 25        every order's status: +0.22 A, journal 0.40 A     0.30 A
#   arb 32        every order and leg updated: +0.42 A, journal
#                 0.99 A (nearly the whole file then), 0.07 A of
#                 temporary files held until the end                0.90 A
# The journal of a file keeps the size of its largest transaction, so only
# the largest counts, once. The arbitrage shares are set so that their sums
# fit what the steps still to run need when the file stands at 0, 23, 25 and
# 32: 2.4, 2.0, 0.93 and 0.71 times its size then; the formula gives 3.0,
# 2.5, 1.2 and 0.9. 256 KiB covers what does not grow with the data: the
# journals of the checks before writing (12 KiB each), journal headers, new
# tables in small files. A pair with nothing to run needs nothing.
estimate() {  # MAIN_BYTES ARB_BYTES MAIN_VERSION ARB_VERSION
  awk -v m="$1" -v a="$2" -v v="$3" -v r="$4" -f - <<'AWK'
BEGIN {
  need = 0
  if (v <= 143) need += 1.30 * m
  if (v <= 186) need += 0.01 * m
  if (r <= 21) need += 0.50 * a
  if (r <= 23) need += 1.30 * a
  if (r <= 25) need += 0.30 * a
  if (r <= 32) need += 0.90 * a
  if (v <= 186 || r <= 35) need += 262144
  printf "%.0f\n", need
}
AWK
}

# One tmpfs run: EXTRA bytes above the pair's pages. Succeeds when the run
# exits 0 and leaves both files current; fails on a run out of space (exit 3
# or 4); stops the script on anything else.
probe() {  # PAIR_DIR BEFORE_PAGES_BYTES EXTRA
  local src=$1 before=$2 extra=$3 rc
  mkdir -p "$mnt"
  mount -t tmpfs -o size=$(((before + extra) / 1024))k tmpfs "$mnt"
  if ! cp "$src/velmodb.dat" "$src/NewArbitrage.dat" "$mnt/" 2>/dev/null; then
    umount "$mnt"
    return 1
  fi
  local env=()
  if [ "$temp_on_tmpfs" = 1 ]; then
    mkdir "$mnt/.tmp"
    env=("SQLITE_TMPDIR=$mnt/.tmp")
  fi
  rc=0
  (cd "$mnt" && env "${env[@]}" "$tool" >/dev/null 2>"$work/probe.stderr") || rc=$?
  local v a
  v=$(main_version "$mnt")
  a=$(arb_version "$mnt")
  umount "$mnt"
  probes=$((probes + 1))
  echo "   tmpfs +$((extra / 1024)) KiB: exit $rc, versions $v/$a" >&2
  if [ "$rc" = 0 ] && [ "$v" = 187 ] && [ "$a" = 36 ]; then return 0; fi
  if [ "$rc" = 3 ] || [ "$rc" = 4 ]; then return 1; fi
  fail "a tmpfs run exited $rc with versions $v/$a (see $work/probe.stderr)"
}

# The smallest multiple k of GRANULE with a successful probe at k * GRANULE,
# bracketed around HINT (the sampled peak, 0 when none), into need (bytes).
tmpfs_need() {  # PAIR_DIR HINT GRANULE
  local src=$1 hint=$2 g=$3 before lo hi mid c margin step
  mkdir -p "$mnt"
  mount -t tmpfs tmpfs "$mnt"
  cp "$src/velmodb.dat" "$src/NewArbitrage.dat" "$mnt/"
  before=$(blocks_of "$mnt/velmodb.dat" "$mnt/NewArbitrage.dat")
  umount "$mnt"
  margin=$((hint / 256 + 65536))
  lo=-1
  hi=$(((hint + margin + g - 1) / g))
  # Above the hint by the margin, then by twice as much more each time.
  step=$(((margin + g - 1) / g))
  until probe "$src" "$before" $((hi * g)); do
    lo=$hi
    step=$((step * 2))
    hi=$((hi + step))
  done
  if [ "$lo" = -1 ]; then
    c=$(((hint - margin) / g))
    if [ $((hint - margin)) -ge 0 ] && [ "$c" -lt "$hi" ]; then
      if probe "$src" "$before" $((c * g)); then hi=$c; else lo=$c; fi
    fi
  fi
  while [ $((hi - lo)) -gt 1 ]; do
    mid=$(((lo + hi) / 2))
    [ "$mid" -ge 0 ] || mid=0
    if probe "$src" "$before" $((mid * g)); then hi=$mid; else lo=$mid; fi
  done
  need=$((hi * g))
}

# Writes the pair into DIR/pair: the sample pair of SIZE, taken to STATE by
# a run stopped with a "disk full" at the stamp that ends the step.
prepare() {  # PAIR DIR
  local pair=$1 dir=$2 size state input rc faults="" v a
  size=${pair%@*}
  state=""
  [ "$size" = "$pair" ] || state=${pair#*@}
  input="$work/input-$size"
  if [ ! -e "$input/velmodb.dat" ]; then
    case "$size" in
      small) "$build/make_sample_dbs" --small "$input" ;;
      default) "$build/make_sample_dbs" "$input" ;;
      *) "$build/make_sample_dbs" --bench "$size" "$input" ;;
    esac
  fi
  rm -rf "$dir/pair"
  copy_pair "$input" "$dir/pair"
  [ -n "$state" ] || return 0
  case "$state" in
    main*) faults="full~update verinfo set dbversion=$((${state#main} + 1));" ;;
    arb*) faults="full~update verInfo set ver=$((${state#arb} + 1)) where idx=0;" ;;
  esac
  rc=0
  (cd "$dir/pair" && VELMODB_FAULTS=$faults "$tool" >/dev/null 2>"$dir/prepare.stderr") || rc=$?
  v=$(main_version "$dir/pair")
  a=$(arb_version "$dir/pair")
  case "$state" in
    current) [ "$rc" = 0 ] && [ "$v" = 187 ] && [ "$a" = 36 ] ;;
    main*) [ "$rc" = 4 ] && [ "$v" = "${state#main}" ] ;;
    arb*) [ "$rc" = 4 ] && [ "$v" = 187 ] && [ "$a" = "${state#arb}" ] ;;
  esac || fail "$pair: the preparing run exited $rc and left versions $v/$a (see $dir/prepare.stderr)"
}

results="$work/results.tsv"
printf 'pair\tversions\tmain_before\tmain_after\tarb_before\tarb_after\tneed_tmpfs\tpeak_sampled\tpeak_bytes\tmain_journal\tarb_journal\tpeak_at\telsewhere\testimate\tratio\ttmpfs_runs\n' >"$results"
for pair in $pairs; do
  dir="$work/${pair/@/-}"
  echo "== $pair" >&2
  mkdir -p "$dir"
  prepare "$pair" "$dir"
  v0=$(main_version "$dir/pair")
  a0=$(arb_version "$dir/pair")
  main_before=$(bytes_of "$dir/pair/velmodb.dat")
  arb_before=$(bytes_of "$dir/pair/NewArbitrage.dat")

  rm -rf "$dir/run" "$dir/sample"
  if [ "$sample_on_tmpfs" = 1 ]; then
    mkdir -p "$dir/run"
    sample_mnt="$dir/run"
    mount -t tmpfs -o size=$(((4 * (main_before + arb_before) + 67108864) / 1024))k tmpfs "$sample_mnt"
  fi
  copy_pair "$dir/pair" "$dir/run"
  mkdir -p "$dir/sample"
  python3 -c "$sampler" "$dir/run" "$tool" "$dir/sample" "$v0" "$a0"
  declare -A s=()
  while read -r key value; do s[$key]=$value; done <"$dir/sample/summary"
  v1=$(main_version "$dir/run")
  a1=$(arb_version "$dir/run")
  if [ "${s[rc]}" != 0 ] || [ "$v1" != 187 ] || [ "$a1" != 36 ]; then
    fail "$pair: the sampled run exited ${s[rc]} and left versions $v1/$a1 (see $dir/sample/tool.stderr)"
  fi
  main_after=$(bytes_of "$dir/run/velmodb.dat")
  arb_after=$(bytes_of "$dir/run/NewArbitrage.dat")
  # The run's log stays beside the databases (and counts in the peak).
  leftover=$(find "$dir/run" -mindepth 1 ! -name velmodb.dat ! -name NewArbitrage.dat \
    ! -name dbupgrade.log | wc -l)
  [ "$leftover" = 0 ] || fail "$pair: the run left other files in its folder: $(ls "$dir/run")"
  if [ -n "$sample_mnt" ]; then
    umount "$sample_mnt"
    sample_mnt=""
  fi
  echo "   sampled: peak ${s[peak]} bytes in blocks (${s[peak_bytes]} apparent) in step ${s[peak_phase]}," \
    "${s[samples]} samples in ${s[seconds]} s; elsewhere ${s[elsewhere]} (${s[elsewhere_dirs]})" >&2

  # The steps that grew a file by 64 KiB or more, or its journal by any page.
  awk -F'\t' -v m0="$(blocks_of "$dir/pair/velmodb.dat")" -v a0="$(blocks_of "$dir/pair/NewArbitrage.dat")" \
    'BEGIN { OFS = "\t"; print "step", "main_growth", "arb_growth", "main_journal", "arb_journal", "elsewhere"; pm = m0; pa = a0 }
     { gm = $2 - pm; ga = $3 - pa
       if (gm >= 65536 || ga >= 65536 || gm < 0 || ga < 0 || $4 > jm || $5 > ja || $6 > 0) print $1, gm, ga, $4, $5, $6
       pm = $2; pa = $3; if ($4 > jm) jm = $4; if ($5 > ja) ja = $5 }' \
    "$dir/sample/phases.tsv" >"$dir/steps.tsv"
  jm_step=$(awk -F'\t' 'NR > 1 && $4 > j { j = $4; s = $1 } END { print s }' "$dir/steps.tsv" | tr ' ' '_')
  ja_step=$(awk -F'\t' 'NR > 1 && $5 > j { j = $5; s = $1 } END { print s }' "$dir/steps.tsv" | tr ' ' '_')

  need=-
  probes=0
  if [ "$use_tmpfs" = 1 ]; then
    g=$((${granule_kb:-0} * 1024))
    if [ "$g" = 0 ]; then
      g=$(((s[peak] / 4096 + 4095) / 4096 * 4096))
      [ "$g" -ge 4096 ] || g=4096
    fi
    tmpfs_need "$dir/pair" "${s[peak]}" "$g"
    echo "   tmpfs: need $need bytes (step $((g / 1024)) KiB, $probes runs)" >&2
  fi
  est=$(estimate "$main_before" "$arb_before" "$v0" "$a0")
  base=$need
  [ "$base" != - ] || base=${s[peak]}
  ratio=$(awk -v e="$est" -v b="$base" 'BEGIN { if (b > 0) printf "%.2f", e / b; else print (e > 0 ? "inf" : "-") }')
  printf '%s\t%s/%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s (%s)\t%s (%s)\t%s\t%s (%s)\t%s\t%s\t%s\n' \
    "$pair" "$v0" "$a0" "$main_before" "$main_after" "$arb_before" "$arb_after" "$need" "${s[peak]}" \
    "${s[peak_bytes]}" "${s[peak_main_journal]}" "$jm_step" "${s[peak_arb_journal]}" "$ja_step" \
    "${s[peak_phase]}" "${s[elsewhere]}" "${s[elsewhere_dirs]}" "$est" "$ratio" "$probes" >>"$results"
  unset s
  [ "$keep" = 1 ] || rm -rf "$dir/pair" "$dir/run" "$dir/sample/trace.tsv"
done
[ "$keep" = 1 ] || rm -rf "$work"/input-*

echo
echo "Bytes. versions: stored main/arbitrage versions before the run; *_before, *_after: file sizes."
echo "need_tmpfs: the smallest free space on a tmpfs at which the run completes; peak_sampled: the"
sampled_fs=$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || echo '?')
[ "$sample_on_tmpfs" = 0 ] || sampled_fs=tmpfs
echo "sampled peak in blocks (peak_bytes: in apparent sizes) on $sampled_fs;"
echo "*_journal: journal blocks at the peak (the step in which the journal reached its size);"
echo "peak_at: the step running at the peak; elsewhere: temporary files outside the folder;"
echo "estimate: the proposed formula; ratio = estimate / need_tmpfs (or / peak_sampled)."
column -t -s $'\t' "$results"
for pair in $pairs; do
  echo
  echo "$pair: steps that grew a file or its journal (bytes in blocks; journals and elsewhere: largest)"
  column -t -s $'\t' "$work/${pair/@/-}/steps.tsv"
done
