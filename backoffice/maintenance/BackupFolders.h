#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// Each backup gets a sub-folder "BAK" + the station's local time of the backup; a second backup
// within the same second gets "_1", "_2", ... after it.
QString BackupSubFolderName(const QDateTime& localNow, int repeat = 0);
bool IsBackupSubFolderName(const QString& name);
// Keeps the newest `keep` backup sub-folders of the folder and deletes the older ones with their
// contents; newest by the time each was made (the name breaks ties), and `justWritten` is never
// deleted, whatever a clock that ran ahead named the others. Only direct sub-folders named like
// a backup are counted and deleted; files, links and other folders are left alone. Returns the
// names deleted.
QStringList RotateBackups(const QString& folder, int keep = 19, const QString& justWritten = QString());
// The folder as set, without a trailing separator; blanks are part of its name. Empty when it
// holds nothing but blanks.
QString BackupFolderPath(const QString& folder);

// Backups hold operators' and members' data: what the program writes for them is readable by
// its own account only. Makes the folder with the missing levels above it, each new level
// owner-only; false when it cannot be made.
bool MakePrivatePath(const QString& folder);
// Owner-only: read and write for a file, also enter for a folder.
bool MakeOwnerOnly(const QString& path);
// Why the folder cannot take backups (empty, cannot be made, cannot be written); empty when it can.
QString BackupFolderRefusal(const QString& folder);
