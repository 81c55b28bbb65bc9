#pragma once
#include <QString>

class SystemIni;

// The outcomes of a backup (the numbers are those the windows and the log speak of).
enum class BackupResult {
    FolderFailed = 0,      // the backup folder or its sub-folder could not be made
    Written = 1,
    StatementFailed = 2,
    NoDatabaseFolder = 3,  // the program folder has no sub-folder "database"; nothing done
};

// The database backup the exit dialog and the maintenance window run.
class DatabaseBackup {
public:
    virtual ~DatabaseBackup() = default;
    virtual BackupResult BackupDatabase() = 0;
};

// Stands in until the backup with rotation is built: writes nothing and says so.
class PendingDatabaseBackup : public DatabaseBackup {
public:
    BackupResult BackupDatabase() override { return BackupResult::StatementFailed; }
};

// The backup folder: System.ini [Dbpth] Dbpath1, default program folder + "autobak".
QString BackupFolderSetting(const SystemIni& ini, const QString& exeDir);
