#pragma once
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include <sqlite3.h>

// The steps SQLite's machine takes on the connection while this lives: how much a path reads,
// whatever the machine's speed. Counts nothing on PostgreSQL.
class SqliteSteps {
public:
    explicit SqliteSteps(TFdm& fdm)
    {
        m_db = SqliteHandleOf(fdm.ADOCon());
        if (!m_db) return;
        sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, &SqliteSteps::finished, &m_steps);
    }
    ~SqliteSteps()
    {
        if (m_db) sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    SqliteSteps(const SqliteSteps&) = delete;
    SqliteSteps& operator=(const SqliteSteps&) = delete;
    qint64 value() const { return m_steps; }

private:
    static int finished(unsigned, void* steps, void* statement, void*)
    {
        *static_cast<qint64*>(steps) += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
        return 0;
    }
    sqlite3* m_db = nullptr;
    qint64 m_steps = 0;
};
