#include "StatementProgress.h"
#include "data/SqliteHandle.h"
#include <QSqlDatabase>
#include <map>
#include <mutex>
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

// The progress each connection asks now: one asked within another's time (a backup's bar within
// the window's work) hands the connection back to the outer one when it ends.
std::mutex askedMutex;
std::map<sqlite3*, WorkProgress*>& asked()
{
    static std::map<sqlite3*, WorkProgress*> progresses;
    return progresses;
}

void askOn(sqlite3* db, WorkProgress* progress)
{
    sqlite3_progress_handler(db, progress ? StepsBetween : 0, progress ? askWithinStatement : nullptr, progress);
    sqlite3_trace_v2(db, progress ? SQLITE_TRACE_STMT : 0, progress ? askAtStatement : nullptr, progress);
}
}  // namespace

StatementProgress::StatementProgress(const QSqlDatabase& connection, WorkProgress& progress) : m_db(SqliteHandleOf(connection))
{
    if (!m_db) return;
    {
        std::lock_guard lock(askedMutex);
        const auto outer = asked().find(m_db);
        m_outer = outer == asked().end() ? nullptr : outer->second;
        asked()[m_db] = &progress;
    }
    askOn(m_db, &progress);
}

StatementProgress::~StatementProgress()
{
    if (!m_db) return;
    {
        std::lock_guard lock(askedMutex);
        if (m_outer) asked()[m_db] = m_outer;
        else asked().erase(m_db);
    }
    askOn(m_db, m_outer);
}
