#pragma once
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// SQLite's pages a step visits, reads from the file (those not in the connection's cache) and
// writes: on the grown site a step pays the depth of each index it searches rather than the rows
// it reads, and where a commit's page writes dominate, a step costs by the pages it changes;
// a time alone tells neither apart. Nothing on PostgreSQL.
class PageCounts {
public:
    explicit PageCounts(TFdm& fdm) : m_db(fdm.Dialect().kind() == DbKind::Sqlite ? SqliteHandleOf(fdm.ADOCon()) : nullptr) {}
    void start()
    {
        for (int kind : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS, SQLITE_DBSTATUS_CACHE_WRITE}) take(kind);
    }
    void stop()
    {
        const qint64 read = take(SQLITE_DBSTATUS_CACHE_MISS);
        m_visited += take(SQLITE_DBSTATUS_CACHE_HIT) + read;
        m_read += read;
        m_written += take(SQLITE_DBSTATUS_CACHE_WRITE);
    }
    void report(benchmark::State& state) const
    {
        if (!m_db || state.iterations() == 0) return;
        state.counters["pages visited"] = double(m_visited) / double(state.iterations());
        state.counters["pages read"] = double(m_read) / double(state.iterations());
        state.counters["pages written"] = double(m_written) / double(state.iterations());
    }

private:
    qint64 take(int kind)
    {
        int current = 0, highest = 0;
        if (m_db) sqlite3_db_status(m_db, kind, &current, &highest, 1);
        return current;
    }
    sqlite3* m_db;
    qint64 m_visited = 0, m_read = 0, m_written = 0;
};
