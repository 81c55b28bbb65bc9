#include "SiteRestore.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>

SiteRestore::SiteRestore(TFdm& fdm, PostgresTools tools) : m_fdm(fdm), m_tools(std::move(tools)) {}

RestoreResult SiteRestore::failed(const QString& error) const
{
    return {false, RestoreFailedText, error};
}

RestoreResult SiteRestore::RestoreFrom(const QString& file)
{
    const QString path = file.trimmed();
    if (!QFileInfo(path).isFile()) return failed(QStringLiteral("no such file: ") + path);
    if (m_fdm.InTransaction()) return failed(QStringLiteral("a transaction is open"));
    RestoreResult result = m_fdm.Dialect().kind() == DbKind::Sqlite ? restoreSqlite(path) : restorePostgres(path);
    if (!result.ok) return result;
    QString error;
    if (!PrepareSchema(m_fdm, &error)) return failed(error);
    return {true, RestoreDoneText, {}};
}

namespace {
// Checks a copy of the backup and brings it up to this program's layout. Empty when it is good.
QString prepareSqliteCopy(const QString& copy)
{
    TFdm checker(QFileInfo(copy).absolutePath() + u'/');
    DbSettings settings;
    settings.kind = DbKind::Sqlite;
    settings.database = copy;
    if (!checker.ConnectWith(settings)) return checker.LastError();
    try {
        const QVariant integrity = checker.Scalar(QStringLiteral("PRAGMA integrity_check"));
        if (integrity.toString() != u"ok") return QStringLiteral("the file is damaged: ") + integrity.toString();
        if (!checker.TableExists(QStringLiteral("SchemaVersion")))
            return QStringLiteral("the file is not a database of this system");
        if (CurrentSchemaVersion(checker) > LatestSchemaVersion())
            return QStringLiteral("the backup is newer than this program");
    } catch (const DbError& e) {
        return e.detail();
    }
    QString error;
    if (!PrepareSchema(checker, &error)) return error;
    checker.Disconnect();
    return {};
}

sqlite3* handleOf(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Copies every page of the source into the open database in one write transaction: the
// database is replaced whole or, on any error, left as it was.
QString copyInto(sqlite3* target, const QString& sourcePath)
{
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(sourcePath.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(source));
        sqlite3_close(source);
        return error;
    }
    QString error;
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) {
        error = QString::fromUtf8(sqlite3_errmsg(target));
    } else {
        int rc = SQLITE_OK;
        // Another program of the site may be reading at this moment: wait for it a while.
        for (int attempt = 0; attempt < 100; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
            QThread::msleep(100);
        }
        if (sqlite3_backup_finish(backup) != SQLITE_OK || rc != SQLITE_DONE)
            error = QString::fromUtf8(sqlite3_errstr(rc == SQLITE_DONE ? sqlite3_errcode(target) : rc));
    }
    sqlite3_close(source);
    return error;
}
}  // namespace

RestoreResult SiteRestore::restoreSqlite(const QString& file)
{
    QTemporaryDir work;
    if (!work.isValid()) return failed(QStringLiteral("no temporary folder"));
    const QString copy = work.filePath(QStringLiteral("restore.db"));
    if (!QFile::copy(file, copy)) return failed(QStringLiteral("the file cannot be read"));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (const QString error = prepareSqliteCopy(copy); !error.isEmpty()) return failed(error);
    sqlite3* target = handleOf(m_fdm.ADOCon());
    if (!target) return failed(QStringLiteral("the database connection gives no SQLite handle"));
    if (const QString error = copyInto(target, copy); !error.isEmpty()) return failed(error);
    return {true, RestoreDoneText, {}};
}

namespace {
// The highest layout version held in a PostgreSQL archive; -1 when it holds none.
int archiveSchemaVersion(const QByteArray& dataScript)
{
    int version = -1;
    bool inCopy = false;
    for (const QByteArray& line : dataScript.split('\n')) {
        if (!inCopy) {
            inCopy = line.startsWith("COPY ") && line.toLower().contains("schemaversion");
            continue;
        }
        if (line == "\\.") break;
        bool ok = false;
        const int v = line.split('\t').value(0).toInt(&ok);
        if (ok) version = std::max(version, v);
    }
    return version;
}
}  // namespace

RestoreResult SiteRestore::restorePostgres(const QString& file)
{
    const QString tool = FindTool(m_tools.Restore);
    if (tool.isEmpty()) return failed(QStringLiteral("%1 is not installed").arg(m_tools.Restore));
    const DbSettings settings = m_fdm.Settings();
    const ToolRun listing = RunPostgresTool(tool, settings, {QStringLiteral("--list"), file}, false);
    if (!listing.ok) return failed(listing.error);
    const ToolRun versions = RunPostgresTool(
        tool, settings, {QStringLiteral("--data-only"), QStringLiteral("--table=schemaversion"), QStringLiteral("--file=-"), file},
        false);
    if (!versions.ok) return failed(versions.error);
    const int version = archiveSchemaVersion(versions.output);
    if (version < 0) return failed(QStringLiteral("the file is not a database of this system"));
    if (version > LatestSchemaVersion()) return failed(QStringLiteral("the backup is newer than this program"));
    try {
        // As taking the database offline would: the other stations' sessions end (they reconnect).
        m_fdm.Run(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    } catch (const DbError& e) {
        return failed(e.detail());
    }
    const ToolRun restore = RunPostgresTool(tool, settings,
                                            {QStringLiteral("--single-transaction"), QStringLiteral("--clean"),
                                             QStringLiteral("--if-exists"), QStringLiteral("--exit-on-error"), file},
                                            true);
    if (!restore.ok) return failed(restore.error);
    return {true, RestoreDoneText, {}};
}
