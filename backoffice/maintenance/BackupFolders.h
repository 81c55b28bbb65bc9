#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// Each backup gets a sub-folder "BAK" + the station's local time of the backup.
QString BackupSubFolderName(const QDateTime& localNow);
bool IsBackupSubFolderName(const QString& name);
// Keeps the newest `keep` backup sub-folders of the folder and deletes the older ones with their
// contents. Only direct sub-folders named like a backup are counted and deleted; files, links and
// other folders are left alone. Returns the names deleted.
QStringList RotateBackups(const QString& folder, int keep = 19);
// The folder as set, without a trailing separator.
QString TrimmedBackupFolder(const QString& folder);
