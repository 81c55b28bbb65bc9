#!/usr/bin/env bash
# A long busy night: many seeded nights of the front desk and the billing monitor, each checked
# against the site's rules after every step, on SQLite and (when configured) PostgreSQL.
#
#   scripts/busy-night.sh [SEEDS] [STEPS]      e.g. scripts/busy-night.sh 1-500 400
#
# SEEDS: "1-500" or "3,17,42" (default 1-200); STEPS per night (default 300).
# QOL_BUSY_NIGHT_SKIP / QOL_BUSY_NIGHT_ONLY (comma-separated step kinds) switch kinds of step off.
# MIX=name runs a focused mix of steps instead of the whole mix (MIX=all: every focused mix; the
# names are in BusyNight::FocusedMixes).
# BUILD: the build folder (default build-tests). Set QOL_TEST_PG_HOST (source scripts/test-postgres.sh)
# for the PostgreSQL leg; BACKEND=SQLite or BACKEND=PostgreSQL runs one only. QOL_BUSY_NIGHT_BRIEF=1 leaves
# the steps out of the failures (each still names its seed, step and rule on a "busy night:" line).
# At the end every night's steps are counted by kind: accepted, refused, nothing to do.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-tests}
export QOL_BUSY_NIGHT_SEEDS=${1:-1-200}
export QOL_BUSY_NIGHT_STEPS=${2:-300}
export QT_QPA_PLATFORM=offscreen TZ=${TZ:-Asia/Shanghai} QOL_EXE_DIR=$PWD/$BUILD/bin
test='WholeMixNightsTest.TheSiteKeepsItsRulesThroughABusyNight*'
if [ -n "${MIX:-}" ]; then
    test='FocusedNightsTest.TheSiteKeepsItsRulesThroughFocusedNights*'
    [ "$MIX" = all ] || export QOL_BUSY_NIGHT_MIX=$MIX
fi
exec "$BUILD/tests/busynight_tests" --gtest_filter="Db/$test/${BACKEND:-*}"
