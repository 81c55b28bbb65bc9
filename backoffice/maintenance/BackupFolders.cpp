/*
 * Names the dated sub-folders that backups go into, deletes the oldest of them and prepares the
 * folder that holds them. Naming and recognising must stay in step, since rotation counts and
 * deletes only the names its pattern accepts. Nothing is remembered between calls: rotation lists
 * the disk afresh, and the check of a chosen folder makes it and tries a file in it.
 */
#include "BackupFolders.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>

namespace {
constexpr QFile::Permissions OwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions OwnerFolder = OwnerFile | QFile::ExeOwner;

// When the backup was made: the folder's birth, else its last change.
QDateTime madeAt(const QFileInfo& folder)
{
    const QDateTime born = folder.birthTime();
    return born.isValid() ? born : folder.lastModified();
}
}  // namespace

QString BackupSubFolderName(const QDateTime& localNow, int repeat)
{
    // 5 March 2024, 14:07:09 with repeat 2 gives "BAK2024_03_05 14_07_09_2"; repeat 0 adds no
    // suffix.
    QString name = QStringLiteral("BAK") + localNow.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss"));
    if (repeat > 0) name += QStringLiteral("_%1").arg(repeat);
    return name;
}

bool IsBackupSubFolderName(const QString& name)
{
    // Checks digits and separators only, not the calendar: a month 13 matches too. Both anchors
    // are needed, or a folder such as "old BAK..." could be deleted.
    static const QRegularExpression pattern(QStringLiteral("^BAK\\d{4}_\\d{2}_\\d{2} \\d{2}_\\d{2}_\\d{2}(_\\d+)?$"));
    return pattern.match(name).hasMatch();
}

QStringList RotateBackups(const QString& folder, int keep, const QString& justWritten)
{
    QList<QFileInfo> backups;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden))
        if (!entry.isSymLink() && IsBackupSubFolderName(entry.fileName())) backups << entry;
    std::stable_sort(backups.begin(), backups.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = madeAt(a), tb = madeAt(b);
        // Oldest first, so the loop below deletes from the front.
        return ta != tb ? ta < tb : a.fileName() < b.fileName();
    });
    if (!justWritten.isEmpty()) {
        // The backup just written counts as the newest.
        const auto it = std::find_if(backups.begin(), backups.end(), [&](const QFileInfo& f) { return f.fileName() == justWritten; });
        if (it != backups.end()) {
            // Copied before the erase, which invalidates the iterator.
            const QFileInfo own = *it;
            backups.erase(it);
            backups << own;
        }
    }
    QStringList deleted;
    for (qsizetype i = 0; i < backups.size(); ++i) {
        // With 21 backups and keep 19, indexes 0 and 1 go and 2 to 20 stay.
        if (i + keep >= backups.size()) {
            MakeOwnerOnly(backups[i].absoluteFilePath());  // also those written before backups were private
            continue;
        }
        QDir old(backups[i].absoluteFilePath());
        // A folder that could not be removed whole is not reported, though part of its contents
        // may be gone.
        if (old.removeRecursively()) deleted << backups[i].fileName();
    }
    return deleted;
}

QString BackupFolderPath(const QString& folder)
{
    if (folder.trimmed().isEmpty()) return {};
    // The size test leaves a lone "/" as it is, while "/data/bak//" becomes "/data/bak".
    QString path = folder;
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\'))) path.chop(1);
    return path;
}

bool MakePrivatePath(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (path.isEmpty()) return false;
    if (QFileInfo(path).isDir()) return true;
    const QString parent = QFileInfo(path).absolutePath();
    // Parents first: with only /a there, /a/b is made and then /a/b/c. The root is its own parent,
    // which ends the recursion. Levels already there keep their permissions.
    if (parent != QFileInfo(path).absoluteFilePath() && !MakePrivatePath(parent)) return false;
    // mkdir also fails when something else made the folder since the test above, so its presence
    // is asked again.
    return QDir().mkdir(path, OwnerFolder) || QFileInfo(path).isDir();
}

bool MakeOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    return QFile::setPermissions(path, info.isDir() ? OwnerFolder : OwnerFile);
}

QString BackupFolderRefusal(const QString& folder)
{
    const QString path = BackupFolderPath(folder);
    if (path.isEmpty()) return QStringLiteral("请选择数据库备份的文件夹！");
    const QString unusable = QStringLiteral("备份文件夹“%1”无法创建或写入，请重新选择！").arg(path);
    if (!MakePrivatePath(path)) return unusable;
    // Only creating a file shows that writing works, on a read-only mount for instance. The probe
    // gets a unique name and is removed when it goes out of scope.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral("probe_XXXXXX")));
    if (!probe.open()) return unusable;
    return {};
}
