#pragma once
#include "support/SqliteTrace.h"

// The steps SQLite's machine takes on the connection while this lives: how much a path reads,
// whatever the machine's speed. Counts nothing on PostgreSQL.
class SqliteSteps {
public:
    explicit SqliteSteps(TFdm& fdm)
        : m_trace(fdm, SQLITE_TRACE_PROFILE, [this](unsigned, void* statement, void*) {
              m_steps += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
          })
    {
        // A kept statement counts the steps of every run since its count was last read: the
        // runs before this watch are not this path's.
        if (sqlite3* db = SqliteHandleOf(fdm.ADOCon()))
            for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
                sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
    }
    qint64 value() const { return m_steps; }

private:
    qint64 m_steps = 0;
    SqliteTrace m_trace;
};
