#pragma once
#include "app/WorkProgress.h"
#include "settings/BackupResult.h"
#include <QString>

class SystemIni;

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
