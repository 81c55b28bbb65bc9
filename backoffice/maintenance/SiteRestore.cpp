#include "SiteRestore.h"
#include "BackupLayout.h"
#include "FailureCause.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "login/LoginState.h"
#include "login/SystemLog.h"
#include "settings/SettingsResult.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QThread>
#include <sqlite3.h>

SiteRestore::SiteRestore(TFdm& fdm, const LoginState& who, PostgresTools tools)
    : m_fdm(fdm), m_who(who), m_tools(std::move(tools))
{
}

RestoreResult SiteRestore::failed(const QString& cause, const QString& detail) const
{
    const QString shown = cause.isEmpty() ? FailureCause(detail) : cause;
    qWarning("restore: %s (%s)", qPrintable(shown), qPrintable(detail));
    try {
        WriteSystemLog(m_fdm, m_who.OperatorCode, QStringLiteral("数据恢复失败：") + shown, QStringLiteral("SC"));
    } catch (const DbError& e) {
        qWarning("restore failure not logged: %s", qPrintable(e.detail()));
    }
    return {false, shown.isEmpty() ? RestoreFailedText : RestoreFailedText + QStringLiteral("\n原因：") + shown,
            detail.isEmpty() ? shown : detail};
}

RestoreResult SiteRestore::RestoreFrom(const QString& file)
{
    if (!m_who.OperatorRights.xtcsh) return {false, NoRightText, QStringLiteral("no right")};
    // The file as chosen: blanks are part of a name.
    const QString& path = file;
    if (!QFileInfo(path).isFile())
        return failed(QStringLiteral("找不到备份文件“%1”").arg(path), QStringLiteral("no such file: ") + path);
    if (m_fdm.InTransaction()) return failed(QStringLiteral("数据库正在处理其它操作，请稍后再试"), QStringLiteral("a transaction is open"));
    RestoreResult result = m_fdm.Dialect().kind() == DbKind::Sqlite ? restoreSqlite(path) : restorePostgres(path);
    if (!result.ok) return result;
    QString error;
    if (!PrepareSchema(m_fdm, &error)) return failed(error, error);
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
        const int version = CurrentSchemaVersion(checker);
        if (version > LatestSchemaVersion()) return QStringLiteral("the backup is newer than this program");
        if (const QString missing = MissingFromLayout(LayoutOfVersion(version), SqliteLayout(checker)); !missing.isEmpty())
            return missing;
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
    // Refused before anything is copied, however big the file.
    if (!LooksLikeSqliteDatabase(file)) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    QTemporaryDir work;
    if (!work.isValid()) return failed(QStringLiteral("无法建立临时文件夹"), QStringLiteral("no temporary folder"));
    const QString copy = work.filePath(QStringLiteral("restore.db"));
    if (!QFile::copy(file, copy))
        return failed(QStringLiteral("备份文件无法读取或磁盘空间不足"), QStringLiteral("the file cannot be read"));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (const QString error = prepareSqliteCopy(copy); !error.isEmpty()) return failed(QString(), error);
    sqlite3* target = handleOf(m_fdm.ADOCon());
    if (!target) return failed(QString(), QStringLiteral("the database connection gives no SQLite handle"));
    if (const QString error = copyInto(target, copy); !error.isEmpty()) return failed(QString(), error);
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
    if (tool.isEmpty())
        return failed(QStringLiteral("找不到恢复程序 %1，请安装 PostgreSQL 客户端工具").arg(m_tools.Restore),
                      QStringLiteral("%1 is not installed").arg(m_tools.Restore));
    if (!LooksLikePostgresArchive(file)) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    const DbSettings settings = m_fdm.Settings();
    const QString endOfOptions = QStringLiteral("--");
    // The archive is read before anything of the site is dropped: it must hold this system's
    // tables with their columns for the version it claims.
    const ToolRun tables = RunPostgresTool(tool, settings, {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), endOfOptions, file}, false);
    if (!tables.ok) return failed(QString(), tables.error);
    const ToolRun versions = RunPostgresTool(
        tool, settings,
        {QStringLiteral("--data-only"), QStringLiteral("--table=schemaversion"), QStringLiteral("--file=-"), endOfOptions, file}, false);
    if (!versions.ok) return failed(QString(), versions.error);
    const int version = archiveSchemaVersion(versions.output);
    if (version < 0) return failed(QString(), QStringLiteral("the file is not a database of this system"));
    if (version > LatestSchemaVersion()) return failed(QString(), QStringLiteral("the backup is newer than this program"));
    if (const QString missing = MissingFromLayout(LayoutOfVersion(version), ArchiveLayout(tables.output)); !missing.isEmpty())
        return failed(QString(), missing);
    const QString dumpTool = FindTool(m_tools.Dump);
    if (dumpTool.isEmpty())
        return failed(QStringLiteral("找不到备份程序 %1，请安装 PostgreSQL 客户端工具").arg(m_tools.Dump),
                      QStringLiteral("%1 is not installed").arg(m_tools.Dump));
    QTemporaryDir work;
    if (!work.isValid()) return failed(QStringLiteral("无法建立临时文件夹"), QStringLiteral("no temporary folder"));
    try {
        if (const QString blocking = endOtherSessions(); !blocking.isEmpty()) return failed(blocking, blocking);
    } catch (const DbError& e) {
        return failed(QString(), e.detail());
    }
    // What the site holds now, put back should the backup not come up to this program's layout.
    const QString siteCopy = work.filePath(QStringLiteral("site.bak"));
    const ToolRun saved =
        RunPostgresTool(dumpTool, settings, {QStringLiteral("--format=custom"), QStringLiteral("--file=") + siteCopy}, true);
    if (!saved.ok) return failed(QString(), saved.error);
    // Owners and grants are those of the site where the backup was made: the restoring login
    // owns what it restores.
    const auto restoreArchive = [&](const QString& archive) {
        return RunPostgresTool(tool, settings,
                               {QStringLiteral("--single-transaction"), QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                                QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                QStringLiteral("--no-comments"), endOfOptions, archive},
                               true);
    };
    const ToolRun restore = restoreArchive(file);
    if (!restore.ok) return failed(QString(), restore.error);
    QString upgrade;
    if (PrepareSchema(m_fdm, &upgrade)) return {true, RestoreDoneText, {}};
    const ToolRun putBack = restoreArchive(siteCopy);
    if (!putBack.ok)
        return failed(upgrade + QStringLiteral("；原有数据未能放回：") + FailureCause(putBack.error), upgrade + u'\n' + putBack.error);
    return failed(upgrade, upgrade);
}

QString SiteRestore::endOtherSessions()
{
    // As taking the database offline would: the other sessions end (their stations reconnect),
    // those this login may end. A superuser ends any; another login the sessions of roles it
    // belongs to, or with pg_signal_backend those of any login but a superuser.
    const QString sessions = QStringLiteral(
        "FROM pg_stat_activity a LEFT JOIN pg_roles r ON r.oid = a.usesysid "
        "WHERE a.datname = current_database() AND a.pid <> pg_backend_pid() AND a.usesysid IS NOT NULL "
        // Another login's session shows no type to a login that is no superuser.
        "AND COALESCE(a.backend_type, 'client backend') = 'client backend'");
    const QString mayEnd = QStringLiteral(
        "((SELECT rolsuper FROM pg_roles WHERE rolname = current_user) OR (NOT COALESCE(r.rolsuper, false) AND "
        "(pg_has_role(a.usesysid, 'MEMBER') OR pg_has_role('pg_signal_backend', 'MEMBER'))))");
    QStringList blocking;
    for (int attempt = 0; attempt < 50; ++attempt) {
        m_fdm.Run(QStringLiteral("SELECT pg_terminate_backend(a.pid) ") + sessions + QStringLiteral(" AND ") + mayEnd);
        QSqlQuery left = m_fdm.Run(QStringLiteral("SELECT a.usename, host(a.client_addr), a.application_name, ") + mayEnd +
                                   u' ' + sessions + QStringLiteral(" ORDER BY a.usename, a.pid"));
        blocking.clear();
        bool ending = false;
        while (left.next()) {
            if (left.value(3).toBool()) {
                ending = true;  // terminated, not gone yet
                continue;
            }
            QString who = left.value(0).toString();
            if (!left.value(1).toString().isEmpty()) who += u'@' + left.value(1).toString();
            if (!left.value(2).toString().trimmed().isEmpty()) who += QStringLiteral("（%1）").arg(left.value(2).toString().trimmed());
            blocking << who;
        }
        if (!ending) break;
        QThread::msleep(100);
    }
    if (blocking.isEmpty()) return {};
    return QStringLiteral("数据库正被以下连接使用，当前登录“%1”无权结束它们：%2。请先关闭这些程序，或用数据库管理员登录后再恢复")
        .arg(m_fdm.Settings().user.trimmed(), blocking.join(QStringLiteral("、")));
}
