#pragma once
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include <cstring>
#include <sqlite3.h>

// The statements SQLite runs on the connection while this lives: what a path costs in round
// trips to a server, whatever the machine's speed. Counts nothing on PostgreSQL.
class SqliteStatements {
public:
    explicit SqliteStatements(TFdm& fdm)
    {
        m_db = SqliteHandleOf(fdm.ADOCon());
        if (!m_db) return;
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SqliteStatements::started, &m_count);
    }
    ~SqliteStatements()
    {
        if (m_db) sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;
    bool counts() const { return m_db != nullptr; }
    qint64 value() const { return m_count; }

private:
    static int started(unsigned, void* count, void*, void* sql)
    {
        // A trigger's statements are reported as comments: they cost no round trip.
        if (std::strncmp(static_cast<const char*>(sql), "--", 2) != 0) ++*static_cast<qint64*>(count);
        return 0;
    }
    sqlite3* m_db = nullptr;
    qint64 m_count = 0;
};
