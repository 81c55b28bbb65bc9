#include "SiteSnapshot.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include <QScopeGuard>
#include <QSqlDriver>
#include <QThread>
#include <sqlite3.h>

namespace {
sqlite3* handleOf(TFdm& fdm)
{
    const QVariant handle = fdm.ADOCon().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) throw DbError(QStringLiteral("not a SQLite site"));
    return *static_cast<sqlite3* const*>(handle.constData());
}

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db))));
}
}  // namespace

void CopySqliteSite(TFdm& site, const QString& file)
{
    sqlite3* from = handleOf(site);
    sqlite3* to = nullptr;
    const int opened = sqlite3_open_v2(file.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const auto close = qScopeGuard([&] { sqlite3_close(to); });
    check(opened, to, "snapshot file");
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) throw DbError(QStringLiteral("snapshot: %1").arg(QString::fromUtf8(sqlite3_errmsg(to))));
    // Every page in one step, so in one read of the site: one moment.
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 50; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        QThread::msleep(20);
    }
    sqlite3_backup_finish(backup);
    check(rc, to, "snapshot");
}
