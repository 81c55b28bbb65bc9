#pragma once
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include <functional>
#include <sqlite3.h>

// A look at every statement SQLite runs on the connection while this lives (sqlite3_trace_v2's
// events of the mask, with their two arguments). Sees nothing on PostgreSQL.
class SqliteTrace {
public:
    using Event = std::function<void(unsigned type, void* p, void* x)>;
    SqliteTrace(TFdm& fdm, unsigned mask, Event onEvent) : m_db(SqliteHandleOf(fdm.ADOCon())), m_onEvent(std::move(onEvent))
    {
        if (m_db) sqlite3_trace_v2(m_db, mask, &SqliteTrace::relay, this);
    }
    ~SqliteTrace()
    {
        if (m_db) sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    SqliteTrace(const SqliteTrace&) = delete;
    SqliteTrace& operator=(const SqliteTrace&) = delete;
    bool watching() const { return m_db != nullptr; }

private:
    static int relay(unsigned type, void* self, void* p, void* x)
    {
        static_cast<SqliteTrace*>(self)->m_onEvent(type, p, x);
        return 0;
    }
    sqlite3* m_db;
    Event m_onEvent;
};
