#!/usr/bin/env bash
# The test build with AddressSanitizer and UndefinedBehaviorSanitizer (leak check on), then every
# test program on both databases and a busy night of 40 seeds. Slow: run it by hand, in the
# background; CI does not.
#
#   scripts/sanitize.sh [SEEDS] [STEPS]      e.g. scripts/sanitize.sh 1-40 300
#
# BUILD_DIR: the build folder (default build-sanitize); JOBS: compile jobs (default: one per core);
# PROGRAMS: the test programs to run, space-separated (default: every *_tests of the build).
# Each program's output goes to <build folder>/sanitize-logs/<program>.log; a report of either
# sanitizer stops its program, and the script ends with the figures and a non-zero status.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-sanitize}
SEEDS=${1:-1-40}
STEPS=${2:-300}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || exit 1
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" || exit 1

source scripts/test-postgres.sh || exit 1
export QT_QPA_PLATFORM=offscreen TZ=${QOL_TEST_TZ:-Asia/Shanghai} QOL_EXE_DIR=$PWD/$BUILD_DIR/bin
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
[ -f scripts/sanitize.supp ] && export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitize.supp:print_suppressions=0

logs=$BUILD_DIR/sanitize-logs
rm -rf "$logs" && mkdir -p "$logs"
programs=${PROGRAMS:-$(cd "$BUILD_DIR/tests" && ls ./*_tests | sed 's|^\./||')}
failed=()
for p in $programs; do
  echo "== $p"
  "$BUILD_DIR/tests/$p" >"$logs/$p.log" 2>&1
  status=$?
  grep -E '^\[  PASSED  \]|^\[  FAILED  \]|^\[  SKIPPED \]' "$logs/$p.log" | head -n 3
  [ "$status" = 0 ] || failed+=("$p")
done

echo "== busy night, seeds $SEEDS, $STEPS steps"
BUILD=$BUILD_DIR bash scripts/busy-night.sh "$SEEDS" "$STEPS" >"$logs/busy-night.log" 2>&1
status=$?
grep -E '^\[  PASSED  \]|^\[  FAILED  \]' "$logs/busy-night.log"
[ "$status" = 0 ] || failed+=(busy-night)

findings=$(grep -lE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$logs"/*.log 2>/dev/null)
echo "== sanitizer reports in: ${findings:-none}"
echo "== failed: ${failed[*]:-none}"
[ -z "$findings" ] && [ ${#failed[@]} = 0 ]
