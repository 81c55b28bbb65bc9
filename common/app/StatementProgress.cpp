#include "StatementProgress.h"
#include "data/SqliteHandle.h"
#include <QSqlDatabase>
#include <sqlite3.h>

namespace {
// Virtual machine steps between two questions: some tens of microseconds of work.
constexpr int StepsBetween = 1000;

int askWithinStatement(void* progress) { return static_cast<WorkProgress*>(progress)->StopAsked() ? 1 : 0; }

// Many short statements (a schema built) ask at each start.
int askAtStatement(unsigned, void* progress, void* statement, void*)
{
    if (static_cast<WorkProgress*>(progress)->StopAsked()) sqlite3_interrupt(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}
}  // namespace

StatementProgress::StatementProgress(const QSqlDatabase& connection, WorkProgress& progress) : m_db(SqliteHandleOf(connection))
{
    if (!m_db) return;
    sqlite3_progress_handler(m_db, StepsBetween, askWithinStatement, &progress);
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, askAtStatement, &progress);
}

StatementProgress::~StatementProgress()
{
    if (!m_db) return;
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}
