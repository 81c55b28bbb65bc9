#pragma once
#include "support/SqliteTrace.h"
#include <cstring>

// The statements SQLite runs on the connection while this lives: what a path costs in round
// trips to a server, whatever the machine's speed. Counts nothing on PostgreSQL.
class SqliteStatements {
public:
    explicit SqliteStatements(TFdm& fdm)
        : m_trace(fdm, SQLITE_TRACE_STMT, [this](unsigned, void*, void* sql) {
              // A trigger's statements are reported as comments: they cost no round trip.
              if (std::strncmp(static_cast<const char*>(sql), "--", 2) != 0) ++m_count;
          })
    {
    }
    bool counts() const { return m_trace.watching(); }
    qint64 value() const { return m_count; }

private:
    qint64 m_count = 0;
    SqliteTrace m_trace;
};
