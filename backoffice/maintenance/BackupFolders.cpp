#include "BackupFolders.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

QString BackupSubFolderName(const QDateTime& localNow)
{
    return QStringLiteral("BAK") + localNow.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss"));
}

bool IsBackupSubFolderName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^BAK\\d{4}_\\d{2}_\\d{2} \\d{2}_\\d{2}_\\d{2}$"));
    return pattern.match(name).hasMatch();
}

QStringList RotateBackups(const QString& folder, int keep)
{
    QStringList backups;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
        if (!entry.isSymLink() && IsBackupSubFolderName(entry.fileName())) backups << entry.fileName();
    // The names carry the time, so their order is the order of the backups.
    std::sort(backups.begin(), backups.end());
    QStringList deleted;
    for (qsizetype i = 0; i + keep < backups.size(); ++i) {
        QDir old(dir.filePath(backups[i]));
        if (old.removeRecursively()) deleted << backups[i];
    }
    return deleted;
}

QString TrimmedBackupFolder(const QString& folder)
{
    QString trimmed = folder.trimmed();
    while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\'))) trimmed.chop(1);
    return trimmed;
}
