#pragma once
#include <QTemporaryDir>

class TFdm;

// The backup folder of the tests of long work (a restore, a backup, a clearing) and the backups of
// a site of many lines taken there.
class LongWorkBackups : public QTemporaryDir {
public:
    // Makes this folder, or a folder under it, the site's backup folder (where a restore on
    // PostgreSQL keeps its safety copy).
    void UseAsBackupFolder(TFdm& fdm, const QString& under = QString()) const;
    // Lines of a busy season on the site's open tags.
    static void AddLines(TFdm& fdm, int lines);
    // The site's backup now, in the folder "taken"; empty (and a test failure) when none was written.
    QString BackupNow(TFdm& fdm) const;
    // The lines added, then backed up; the site then holds other rows than the backup.
    QString BackupOfLines(TFdm& fdm, int lines) const;
};
