#include "SiteSnapshot.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include "maintenance/SqliteConnection.h"
#include "maintenance/SqlitePageCopy.h"

void CopySqliteSite(TFdm& site, const QString& file)
{
    sqlite3* from = SqliteHandleOf(site.ADOCon());
    if (!from) throw DbError(QStringLiteral("not a SQLite site"));
    const SqliteConnection to(file, false);
    if (!to.db()) throw DbError(QStringLiteral("snapshot file: cannot be opened"));
    // Every page in one step, so in one read of the site: one moment.
    const QString error = CopySqlitePages(to.db(), from, {.mostBusyAnswers = 50, .busyWait = std::chrono::milliseconds(20)});
    if (!error.isEmpty()) throw DbError(QStringLiteral("snapshot: ") + error);
}
