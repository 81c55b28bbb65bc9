#pragma once
#include "app/WorkProgress.h"

struct sqlite3;

// While it lives, a long statement on the SQLite connection asks the progress every few
// thousand of its steps whether to go on (which lets the window's events run), and ends with
// SQLITE_INTERRUPT once the operator stops.
class StatementProgress {
public:
    StatementProgress(sqlite3* db, WorkProgress& progress);
    ~StatementProgress();
    StatementProgress(const StatementProgress&) = delete;
    StatementProgress& operator=(const StatementProgress&) = delete;

private:
    sqlite3* m_db;
};
