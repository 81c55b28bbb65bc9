#pragma once
#include "app/WorkProgress.h"

class QSqlDatabase;
struct sqlite3;

// While it lives, a long statement on a SQLite connection asks the progress every few
// thousand of its steps whether to go on (which lets the window's events run), and ends with
// SQLITE_INTERRUPT once the operator stops. One made while another asks on the same connection
// takes its place until it ends.
class StatementProgress {
public:
    // Nothing on a connection that is not SQLite's.
    StatementProgress(const QSqlDatabase& connection, WorkProgress& progress);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

private:
    sqlite3* m_db;
    WorkProgress* m_outer = nullptr;
};
