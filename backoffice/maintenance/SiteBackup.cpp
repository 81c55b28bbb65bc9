/*
 * Writes a backup of the site's database into a new sub-folder and rotates the folder's backups
 * once that has worked. BackupDatabase passes the configured folder to BackupInto, which checks
 * the folder and the tool, makes the sub-folder and lets write fill the file. SQLite is copied by
 * a statement on the open connection, PostgreSQL by an outside dump program. LastFile, LastError
 * and m_failure tell the outcome and are cleared at the start of each run.
 */
#include "SiteBackup.h"
#include "BackupFolders.h"
#include "FailureCause.h"
#include "FileGrowthBar.h"
#include "app/StatementProgress.h"
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "login/SystemLog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

// who may be null: a failure is then logged with an empty operator code.
SiteBackup::SiteBackup(TFdm& fdm, PostgresTools tools, const LoginState* who)
    : m_fdm(fdm), m_tools(std::move(tools)), m_who(who)
{
}

BackupResult SiteBackup::BackupDatabase(WorkProgress& progress)
{
    return BackupInto(BackupFolderSetting(m_fdm.Ini(), m_fdm.ExeDir), QDateTime::currentDateTime(), &progress);
}

QString BackupFileName(const QString& databaseName)
{
    // Only the last suffix goes: "data/shop.v2.db" gives "shop.v2.bak". A blank name falls back to
    // Qol.bak.
    QString name = QFileInfo(databaseName.trimmed()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("Qol");
    return name + QStringLiteral(".bak");
}

BackupResult SiteBackup::failed(BackupResult result, const QString& cause)
{
    m_failure = cause;
    qWarning("backup: %s (%s)", qPrintable(cause), qPrintable(LastError));
    // The log goes through the same connection that may just have failed, so an error here is only
    // warned about and the caller still gets its result.
    try {
        WriteSystemLog(m_fdm, m_who ? m_who->OperatorCode : QString(), QStringLiteral("备份失败：") + cause,
                       QStringLiteral("TC"));
    } catch (const DbError& e) {
        qWarning("backup failure not logged: %s", qPrintable(e.detail()));
    }
    return result;
}

BackupResult SiteBackup::BackupInto(const QString& folderSetting, const QDateTime& localNow, WorkProgress* progress)
{
    LastFile.clear();
    LastError.clear();
    m_failure.clear();
    const QString folder = BackupFolderPath(folderSetting);
    if (folder.isEmpty()) return failed(BackupResult::FolderFailed, QStringLiteral("没有设置备份文件夹"));
    if (!MakePrivatePath(folder))
        return failed(BackupResult::FolderFailed, QStringLiteral("备份文件夹“%1”无法创建").arg(folder));
    if (m_fdm.Dialect().kind() == DbKind::Postgres && FindTool(m_tools.Dump).isEmpty()) {
        LastError = QStringLiteral("%1 is not installed").arg(m_tools.Dump);
        return failed(BackupResult::ToolMissing, QStringLiteral("找不到备份程序 %1，请安装 PostgreSQL 客户端工具").arg(m_tools.Dump));
    }
    const QDir dir(folder);
    QString sub;
    for (int repeat = 0; repeat < 100 && sub.isEmpty(); ++repeat) {
        const QString name = BackupSubFolderName(localNow, repeat);
        // A taken name moves on to the next repeat; a failed mkdir ends the loop and leaves sub
        // empty for the check below.
        if (dir.exists(name)) continue;
        if (!dir.mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) break;
        sub = name;
    }
    if (sub.isEmpty()) {
        LastError = QStringLiteral("the backup sub-folder cannot be made in ") + folder;
        return failed(BackupResult::FolderFailed, QStringLiteral("备份文件夹“%1”中无法写入").arg(folder));
    }
    const QString file = QDir(dir.filePath(sub)).filePath(BackupFileName(m_fdm.Settings().database));
    if (!write(file, progress)) {
        // The sub-folder is this run's own, so removing it whole takes the part-written file and
        // no earlier backup.
        QDir(dir.filePath(sub)).removeRecursively();
        // A stopped backup leaves nothing behind and is no failure.
        if (progress && progress->StopAsked()) {
            LastError = QStringLiteral("stopped by the operator");
            m_failure = BackupStoppedText;
            return BackupResult::Stopped;
        }
        return failed(BackupResult::StatementFailed, FailureCause(LastError));
    }
    MakeOwnerOnly(file);
    LastFile = file;
    // Reached only after a written file, so a failed or stopped run does not rotate anything.
    RotateBackups(folder, 19, sub);
    return BackupResult::Written;
}

bool SiteBackup::write(const QString& file, WorkProgress* progress)
{
    NoProgress unwatched;
    WorkProgress& shown = progress ? *progress : unwatched;
    if (m_fdm.Dialect().kind() == DbKind::Sqlite) {
        try {
            // The copy holds the pages in use.
            const qint64 expected = m_fdm.Scalar(QStringLiteral("SELECT ((SELECT page_count FROM pragma_page_count()) - (SELECT freelist_count "
                                                                "FROM pragma_freelist_count())) * (SELECT page_size FROM pragma_page_size())"))
                                        .toLongLong();
            // With 1000 pages, 200 of them free, at 4096 bytes each, the bar expects 800 * 4096 =
            // 3276800 bytes.
            FileGrowthBar bar(shown, BackingUpText, file, expected);
            StatementProgress asking(m_fdm.ADOCon(), bar);
            // VACUUM INTO refuses a file that already has content; the sub-folder is new, so none
            // is there.
            m_fdm.Run(QStringLiteral("VACUUM INTO ?"), {file});
            bar.Finished();
            return true;
        } catch (const DbError& e) {
            LastError = e.detail();
            return false;
        }
    }
    const qint64 expected = DumpSizeOf(m_fdm);
    FileGrowthBar bar(shown, BackingUpText, file, expected);
    const ToolRun run = RunPostgresTool(FindTool(m_tools.Dump), m_fdm.Settings(),
                                        {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file}, true, &bar);
    if (!run.ok) LastError = run.error;
    if (run.ok && QFileInfo(file).size() <= 0) LastError = QStringLiteral("pg_dump wrote an empty file");
    if (run.ok) bar.Finished();
    // A run without error is not enough: an empty file counts as failed too.
    return run.ok && QFileInfo(file).size() > 0;
}
