#!/usr/bin/env bash
# Installs what is missing, builds into build-tests/, starts a local PostgreSQL and runs every test on
# both databases.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Tests need no optimisation, and an unoptimised build is much quicker to make. A folder of their own
# keeps this build and the program build of run.sh from undoing each other.
BUILD_DIR=build-tests BUILD_TYPE=Debug bash scripts/build.sh
source scripts/test-postgres.sh
export QT_QPA_PLATFORM=offscreen
# The station runs in another time zone than the test server (UTC, see test-postgres.sh), so a
# date-time that travels as an instant instead of as wall time fails the tests.
export TZ=${QOL_TEST_TZ:-Asia/Shanghai}
# The ten slowest tests at the end, from ctest's record of the run: a test creeping towards the
# limit shows here before it times out on a loaded machine.
status=0
ctest --test-dir build-tests -j "$(nproc)" --output-on-failure --timeout 300 \
  --output-junit "$PWD/build-tests/Testing/results.xml" || status=$?
echo "== the ten slowest tests (seconds)"
sed -nE 's/.*<testcase name="([^"]+)".* time="([0-9.]+)".*/\2 \1/p' build-tests/Testing/results.xml |
  sort -rn | awk 'NR <= 10 { printf "%8.1f  %s\n", $1, $2 }'  # reads all: no early close to end the sort
exit $status
