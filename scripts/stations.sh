#!/usr/bin/env bash
# Several stations at once on one site, as long as you like: real station processes (cashiers
# driving the front desk's services) and the billing monitor's sweep, with the site's rules
# checked on one snapshot once a second and at the end (tests/stress; on SQLite on a copy of it, so
# that the check holds no reader on the site longer than the copy takes).
#
#   scripts/stations.sh [STATIONS] [SECONDS] [ROUNDS]      e.g. scripts/stations.sh 4 180 3
#   scripts/stations.sh table [SECONDS]                     steps per second per station for 1, 2, 4, 8
#   scripts/stations.sh dialogs [SECONDS]                   SQLite: a file dialog beside tills that come and go
#
# Defaults: 4 stations, 180 s, 3 rounds. BACKEND=SQLite or BACKEND=PostgreSQL runs one only (set
# QOL_TEST_PG_HOST first: source scripts/test-postgres.sh). SEED (default 1) starts the seeds;
# LOGS keeps the stations' logs in that folder. BUILD: the build folder (default build-tests).
# The back office works beside the stations, stopping and restarting tags among other changes
# (BACKOFFICE=0 leaves it out), and so does the connection
# that breaks the lock order to make the server undo tills' changes (DISTURBER=0 leaves it out).
# On SQLite the check cuts the write-ahead log after each snapshot; TRUNCATE=0 leaves that to the
# programs (the log must stay under 64 MB). Each run reports "write-ahead log: largest N MB".
# Each round reports its steps per second per till (a step that found nothing to act on is not
# counted), the milliseconds a step took, the seconds the tills stood in steps over 2 s (e.g. the
# disturber holding SQLite's write lock) with the figure left without them, its costliest SQLite
# statements and how its tags stand; a run of rounds ends with the rounds side by side.
# RESTART=1 runs the rounds on a PostgreSQL cluster of the test's own instead and restarts it half
# way through the first. CRASH=1 runs them there through a relay that holds a COMMIT now and then,
# crashes the server (an immediate stop) half way through the first while a COMMIT is held, and
# checks what each till was told of its changes against what the database holds.
# RESTORE=1 runs the restore's round instead (both databases, or BACKEND's): half way through, the
# back office restores the backup the round began from while the tills work; every top-up a till
# was told saved must be in the restored site or in the restore's safety copy (ROUNDS is not used).
# dialogs: a station opens and closes a file dialog in the site's folder now and then between
# top-ups of its own, while tills come and go one after another with nothing else holding the site
# (default 60 s); it reports the dialogs, the changes it was told saved and how many of them the
# site lost (tests/stress/FileDialogStationTest).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-tests}
export QT_QPA_PLATFORM=offscreen TZ=${TZ:-Asia/Shanghai} QOL_EXE_DIR=$PWD/$BUILD/bin
export QOL_STATIONS_SEED=${SEED:-1}
[ -n "${LOGS:-}" ] && mkdir -p "$LOGS" && export QOL_STATIONS_LOGS=$LOGS
[ -n "${BACKOFFICE:-}" ] && export QOL_STATIONS_BACKOFFICE=$BACKOFFICE
[ -n "${DISTURBER:-}" ] && export QOL_STATIONS_DISTURBER=$DISTURBER
[ -n "${TRUNCATE:-}" ] && export QOL_STATIONS_TRUNCATE=$TRUNCATE
filter="Db/StationsTest.SeveralStationsAndTheSweepKeepTheSiteRulesWithoutDeadlocks/${BACKEND:-*}"
[ "${RESTART:-0}" = 1 ] && filter="Db/StationsRestartTest.*"
[ "${CRASH:-0}" = 1 ] && filter="Db/StationsCrashTest.*"
[ "${RESTORE:-0}" = 1 ] && filter="Db/StationsTest.ARestoreWhileTheTillsWorkKeepsEveryChangeToldSaved/${BACKEND:-*}"
run() {
  QOL_STATIONS=$1 QOL_STATIONS_SECONDS=$2 QOL_STATIONS_RESTART_SECONDS=$2 QOL_STATIONS_RESTORE_SECONDS=$2 QOL_STATIONS_ROUNDS=$3 \
    "$BUILD/tests/stress_tests" --gtest_filter="$filter"
}
if [ "${1:-}" = dialogs ]; then
  QOL_STATIONS_SECONDS=${2:-60} "$BUILD/tests/stress_tests" --gtest_filter="Db/FileDialogStationTest.*"
  exit
fi
if [ "${1:-}" = table ]; then
  status=0
  for n in 1 2 4 8; do
    run "$n" "${2:-60}" 1 | grep -a "^stations: [A-Za-z]*, " || status=1
  done
  exit "$status"
fi
run "${1:-4}" "${2:-180}" "${3:-3}"
