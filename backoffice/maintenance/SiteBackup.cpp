#include "SiteBackup.h"
#include "BackupFolders.h"
#include "data/Fdm.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

SiteBackup::SiteBackup(TFdm& fdm, PostgresTools tools) : m_fdm(fdm), m_tools(std::move(tools)) {}

BackupResult SiteBackup::BackupDatabase()
{
    return BackupInto(BackupFolderSetting(m_fdm.Ini(), m_fdm.ExeDir), QDateTime::currentDateTime());
}

QString BackupFileName(const QString& databaseName)
{
    QString name = QFileInfo(databaseName.trimmed()).completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("Qol");
    return name + QStringLiteral(".bak");
}

BackupResult SiteBackup::BackupInto(const QString& folderSetting, const QDateTime& localNow)
{
    LastFile.clear();
    LastError.clear();
    const QString folder = TrimmedBackupFolder(folderSetting);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        LastError = QStringLiteral("the backup folder cannot be made: ") + folder;
        return BackupResult::FolderFailed;
    }
    if (m_fdm.Dialect().kind() == DbKind::Postgres && FindTool(m_tools.Dump).isEmpty()) {
        LastError = QStringLiteral("%1 is not installed").arg(m_tools.Dump);
        return BackupResult::ToolMissing;
    }
    const QString sub = BackupSubFolderName(localNow);
    QDir dir(folder);
    if (!dir.mkdir(sub)) {
        LastError = QStringLiteral("the backup sub-folder cannot be made: ") + dir.filePath(sub);
        return BackupResult::FolderFailed;
    }
    const QString file = QDir(dir.filePath(sub)).filePath(BackupFileName(m_fdm.Settings().database));
    if (!write(file)) {
        QDir(dir.filePath(sub)).removeRecursively();
        return BackupResult::StatementFailed;
    }
    LastFile = file;
    RotateBackups(folder);
    return BackupResult::Written;
}

bool SiteBackup::write(const QString& file)
{
    if (m_fdm.Dialect().kind() == DbKind::Sqlite) {
        try {
            m_fdm.Run(QStringLiteral("VACUUM INTO ?"), {file});
            return true;
        } catch (const DbError& e) {
            LastError = e.detail();
            return false;
        }
    }
    const ToolRun run = RunPostgresTool(FindTool(m_tools.Dump), m_fdm.Settings(),
                                        {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file}, true);
    if (!run.ok) LastError = run.error;
    return run.ok && QFileInfo(file).size() > 0;
}
