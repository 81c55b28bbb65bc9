#pragma once
#include "app/WorkProgress.h"
#include <QString>

class SystemIni;

// The outcomes of a backup (the numbers are those the windows and the log speak of).
enum class BackupResult {
    FolderFailed = 0,      // the backup folder or its sub-folder could not be made
    Written = 1,
    StatementFailed = 2,
    ToolMissing = 3,       // the database's backup tool is not installed; nothing done
    Stopped = 4,           // the operator stopped it; nothing is left of it
};

// The database backup the exit dialog and the maintenance window run.
class DatabaseBackup {
public:
    virtual ~DatabaseBackup() = default;
    // Tells progress what it does and how far, and lets its events run; stopped when progress
    // asks it to, leaving nothing behind.
    virtual BackupResult BackupDatabase(WorkProgress& progress) = 0;
    // Why the last backup failed, in the system's words; empty when it did not fail.
    virtual QString LastFailure() const { return {}; }
};

// The backup folder: System.ini [Dbpth] Dbpath1, default program folder + "autobak".
QString BackupFolderSetting(const SystemIni& ini, const QString& exeDir);
