#!/usr/bin/env bash
# The test build with AddressSanitizer and UndefinedBehaviorSanitizer (leak check on), then every
# test program on both databases and a busy night of 40 seeds. Slow: run it by hand, in the
# background; CI does not.
#
#   scripts/sanitize.sh [SEEDS] [STEPS]      e.g. scripts/sanitize.sh 1-40 300 (SEEDS "none": no night)
#
# SEEDS: "1-40", "3,17,42" or "1-5,9" (busy-night.sh's form), each night on both databases; the
# busy night of busynight_tests is left to them, and with "none" its focused nights too.
# BUILD_DIR: the build folder (default build-sanitize); JOBS: compile jobs (default: one per core);
# PROGRAMS: the test programs to run, space-separated (default: every *_tests of the build);
# PARALLEL: how many runs go at once (default 1); SHARDS: programs run in slices, e.g.
# "frontdesk_tests=3 busy-night=2" (GoogleTest's shards: together they run every test once; the busy
# night's slices share out its seeds);
# SKIP_BUILD=1 runs what is built; LOGS: the logs' folder (default <build folder>/sanitize-logs);
# LIMIT: the seconds one run may take before it is stopped and counted failed (default 5400).
# Each run's output goes to <logs>/<program>[.shard-<n>].log, AddressSanitizer's reports to
# report.<process id> beside them. GCC's UndefinedBehaviorSanitizer beside AddressSanitizer writes
# to stderr whatever log_path says: the script reads every run's log for reports, and a test fails on
# a report in what a process it started said, showing it (tests/support/ProcessEnd.h).
# A report stops its process; the script ends with the figures and, on any report, a failed or
# stopped run, a non-zero status.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-sanitize}
SEEDS=${1:-1-40}
STEPS=${2:-300}
started=$(date +%s)
if [ -z "${SKIP_BUILD:-}" ]; then
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || exit 1
  cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" || exit 1
fi

source scripts/test-postgres.sh || exit 1
export QT_QPA_PLATFORM=offscreen TZ=${QOL_TEST_TZ:-Asia/Shanghai} QOL_EXE_DIR=$PWD/$BUILD_DIR/bin
logs=${LOGS:-$BUILD_DIR/sanitize-logs}
rm -rf "$logs" && mkdir -p "$logs" && logs=$(cd "$logs" && pwd)
# The reports go to files of their own, report.<process id>: a station or program a test starts
# reports there too, where its output is not kept.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:log_path=$logs/report
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$logs/report
[ -f scripts/sanitize.supp ] && export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitize.supp:print_suppressions=0
programs=${PROGRAMS:-$(cd "$BUILD_DIR/tests" && ls ./*_tests | sed 's|^\./||')}

# One run: its log, its exit status in <log>.status (124: stopped at the limit), its seconds in
# <log>.seconds.
run() {
  local log=$1; shift
  local from=$(date +%s)
  timeout -k 30 "${LIMIT:-5400}" "$@" >"$log" 2>&1
  echo $? >"$log.status"
  echo $(( $(date +%s) - from )) >"$log.seconds"
}
# Starts a run once fewer than PARALLEL are going.
start() {
  while [ "$(jobs -rp | wc -l)" -ge "${PARALLEL:-1}" ]; do wait -n; done
  echo "== $(basename "$1" .log)"
  run "$@" &
}
shards_of() {
  local s
  for s in ${SHARDS:-}; do [ "${s%%=*}" = "$1" ] && { echo "${s#*=}"; return; }; done
  echo 1
}

# The longest first: the busy night, once per database, its seeds dealt out to its slices.
n=$(shards_of busy-night)
seeds=()
[ "$SEEDS" = none ] && backends= || backends="SQLite PostgreSQL"
[ "$SEEDS" = none ] || for part in ${SEEDS//,/ }; do seeds+=($(seq "${part%-*}" "${part#*-}")); done
for backend in $backends; do
  for ((i = 0; i < n; i++)); do
    slice=()
    for ((k = i; k < ${#seeds[@]}; k += n)); do slice+=("${seeds[k]}"); done
    [ ${#slice[@]} -gt 0 ] || continue  # an empty slice would run busy-night.sh's default seeds
    log=$logs/busy-night.$backend.log
    [ "$n" -le 1 ] || log=$logs/busy-night.$backend.shard-$i.log
    start "$log" env BUILD="$BUILD_DIR" BACKEND=$backend bash scripts/busy-night.sh "$(IFS=,; echo "${slice[*]}")" "$STEPS"
  done
done
# busynight_tests leaves its busy night to the runs above; with SEEDS "none" no night runs at all.
filter_of() {
  [ "$1" = busynight_tests ] || { echo '*'; return; }
  [ "$SEEDS" = none ] && echo '-*TheSiteKeepsItsRulesThrough*' || echo '-*TheSiteKeepsItsRulesThroughABusyNight*'
}
for p in $programs; do
  n=$(shards_of "$p")
  if [ "$n" -le 1 ]; then
    start "$logs/$p.log" env -u QOL_BUSY_NIGHT_SEEDS "$BUILD_DIR/tests/$p" --gtest_filter="$(filter_of "$p")"
  else
    for ((i = 0; i < n; i++)); do
      start "$logs/$p.shard-$i.log" env -u QOL_BUSY_NIGHT_SEEDS GTEST_TOTAL_SHARDS="$n" GTEST_SHARD_INDEX="$i" \
        "$BUILD_DIR/tests/$p" --gtest_filter="$(filter_of "$p")"
    done
  fi
done
wait

# The figures: per program and database the tests run, passed and skipped (a test of no database
# counts under "-"), each run's seconds, the busy night's nights and steps.
echo "== figures (program, database: run / passed / skipped; a failed test is run, not passed)"
failed=()
for p in $programs busy-night; do
  files=$(ls "$logs/$p".log "$logs/$p".*.log 2>/dev/null)
  [ -n "$files" ] || continue
  for f in $files; do
    case "$(cat "$f.status")" in
      0) ;;
      124|137) failed+=("$(basename "$f" .log)(stopped at ${LIMIT:-5400} s)") ;;
      *) failed+=("$(basename "$f" .log)") ;;
    esac
  done
  # shellcheck disable=SC2086
  sed -nE 's/^\[ +(OK|SKIPPED|FAILED) +\] ([^ ,]+)(, where .*)? \([0-9]+ ms\)$/\1 \2/p' $files | awk -v p="$p" '
    { db = "-"; if ($2 ~ /\/SQLite$/) db = "SQLite"; else if ($2 ~ /\/PostgreSQL$/) db = "PostgreSQL"
      run[db]++; if ($1 == "OK") ok[db]++; if ($1 == "SKIPPED") skipped[db]++ }
    END { for (db in run) printf "%-16s %-10s %5d / %5d / %5d\n", p, db, run[db], ok[db], skipped[db] }' | sort
  for f in $files; do echo "   $(basename "$f" .log): $(cat "$f.seconds") s"; done
done
for backend in $backends; do
  echo "== busy night on $backend: seeds $SEEDS, $STEPS steps each; steps by kind: accepted / refused / nothing to do"
  cat "$logs/busy-night.$backend".*log | sed -nE 's/^busy night: +([^ ]+) +accepted +([0-9]+) +refused +([0-9]+) +nothing to do +([0-9]+)$/\1 \2 \3 \4/p' | awk '
    { a[$1] += $2; r[$1] += $3; i[$1] += $4; all += $2 + $3 + $4 }
    END { for (k in a) printf "   %-18s %6d / %6d / %6d\n", k, a[k], r[k], i[k]; print "   steps taken: " all }'
done

# The reports: AddressSanitizer's files, and every log a report was written into (the run's own,
# or a started process's passed on by its test).
marks='runtime error:|ERROR: (Address|Leak)Sanitizer|SUMMARY: (UndefinedBehavior|Address)Sanitizer'
findings=$(ls "$logs"/report.* 2>/dev/null; grep -lE "$marks" "$logs"/*.log 2>/dev/null)
findings=$(echo $findings)
echo "== sanitizer reports: ${findings:-none}"
for f in $findings; do grep -m3 -hE "$marks" "$f" | sed "s|^|   $(basename "$f"): |"; done
echo "== failed: ${failed[*]:-none}"
echo "== wall time: $(( $(date +%s) - started )) s"
[ -z "$findings" ] && [ ${#failed[@]} = 0 ]
