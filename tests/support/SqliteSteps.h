#pragma once
#include "data/Fdm.h"
#include <QSqlDriver>
#include <sqlite3.h>

// The steps SQLite's machine takes on the connection while this lives: how much a path reads,
// whatever the machine's speed. Counts nothing on PostgreSQL.
class SqliteSteps {
public:
    explicit SqliteSteps(TFdm& fdm)
    {
        const QVariant handle = fdm.ADOCon().driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
        m_db = *static_cast<sqlite3* const*>(handle.constData());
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
