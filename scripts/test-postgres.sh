#!/usr/bin/env bash
# Starts a throw-away PostgreSQL cluster on loopback for the tests (idempotent).
# Source it to get the QOL_TEST_PG_* variables the tests read. The server's clock speaks UTC, so tests
# run with the station in another zone (test.sh) catch a date-time shifted between the two.
# The work runs in a subshell with its own strict options: a shell that sources this keeps its own.
export QOL_TEST_PG_HOST=127.0.0.1
export QOL_TEST_PG_PORT=${QOL_TEST_PG_PORT:-55432}
export QOL_TEST_PG_USER=postgres
export QOL_TEST_PG_PASSWORD=
unset PGTZ  # the tests' sessions speak the server's zone
(
set -euo pipefail
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
DATA=${QOL_TEST_PG_DIR:-/tmp/qol-test-pg-$QOL_TEST_PG_PORT}
as_postgres() { su postgres -s /bin/sh -c "$*"; }
if ! as_postgres "$PGBIN/pg_ctl -D $DATA status" >/dev/null 2>&1; then
  rm -rf "$DATA" && mkdir -p "$DATA" && chown postgres "$DATA"
  as_postgres "$PGBIN/initdb -D $DATA -U postgres --auth=trust -E UTF8 --locale=C.UTF-8" >/dev/null
  as_postgres "$PGBIN/pg_ctl -D $DATA -l $DATA/server.log -w start -o \"-p $QOL_TEST_PG_PORT -k /tmp \
    -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off \
    -c max_connections=300 -c timezone=UTC\"" >/dev/null
fi
if ! as_postgres "$PGBIN/psql -h 127.0.0.1 -p $QOL_TEST_PG_PORT -U postgres -d postgres -Atc 'select 1'" >/dev/null; then
  echo "The test PostgreSQL did not start; see $DATA/server.log" >&2
  exit 1
fi
pg_offset=$(as_postgres "$PGBIN/psql -h 127.0.0.1 -p $QOL_TEST_PG_PORT -U postgres -d postgres -Atc \
  'select extract(timezone from now())::int'")
if [ "$pg_offset" != 0 ]; then
  echo "The test PostgreSQL on port $QOL_TEST_PG_PORT does not run in UTC (offset ${pg_offset}s);" \
    "stop it ($PGBIN/pg_ctl -D $DATA stop, as postgres) and source this again" >&2
  exit 1
fi
)
qol_test_pg_status=$?
# Sourced, a failure returns to the shell that sourced it; run, it is the script's exit status.
if [ "$qol_test_pg_status" != 0 ]; then
  unset qol_test_pg_status
  return 1 2>/dev/null || exit 1
fi
unset qol_test_pg_status
