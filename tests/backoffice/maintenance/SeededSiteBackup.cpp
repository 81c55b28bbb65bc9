/*
 * Builds a small SQLite site through the data module, backs it up, then alters the backup with raw
 * SQL, so a test can start from a backup in a chosen state. The schema must stand before the rows
 * go in, and the site is disconnected before the backup is altered. A failed step is reported to
 * the running test and ends in an empty path or false.
 */
#include "SeededSiteBackup.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "maintenance/SiteBackup.h"
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
QString u8(const char* text) { return QString::fromUtf8(text); }

void seed(TFdm& site)
{
    // M1 recurs in hycz, jfmx and Jzzd, and B1 in Fkmx: change a key in all of them.
    site.Run("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyxb, Status, hyfl, hyflms, czje, xfcs, dqjf, kjf, Ktz, DayUse, xfze) "
             "VALUES ('M1', '8001', 'C1', ?, ?, 'KY', 'CZ', ?, 1000, 0, 7, 1, 0, 0, 0)",
             {u8("王五"), u8("男"), u8("储值卡")});
    site.Run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje) VALUES ('CZ1', 'M1', 1000, 1000)");
    site.Run("INSERT INTO jfmx (hyid) VALUES ('M1')");
    site.Run("INSERT INTO Jzzd (Zdh, zdkhbh, xfje) VALUES ('B1', 'M1', 88.8)");
    site.Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('B1', ?, 88.8)", {u8("现金")});
}
}  // namespace

bool RunOnSqliteFile(const QString& file, const char* statements)
{
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Read before the close, which frees the handle holding the message; a failed open usually
    // leaves a handle to close too.
    if (!done) ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return done;
}

QString BackupOfSeededSite(const QTemporaryDir& work, const QString& sourceName, const char* statements)
{
    DbSettings s;
    s.kind = DbKind::Sqlite;
    s.database = work.filePath(sourceName);
    TFdm source(work.path() + u'/');
    QString error, file;
    if (!source.ConnectWith(s) || !PrepareSchema(source, &error)) {
        ADD_FAILURE() << "no test site: " << qPrintable(error);
        return {};
    }
    seed(source);
    SiteBackup backup(source);
    if (backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()) == BackupResult::Written)
        file = backup.LastFile;
    source.Disconnect();
    // Still empty unless the backup answered Written.
    if (file.isEmpty()) {
        ADD_FAILURE() << "the test site was not backed up";
        return {};
    }
    return RunOnSqliteFile(file, statements) ? file : QString();
}
