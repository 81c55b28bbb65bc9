#pragma once
#include "PostgresTools.h"
#include "main/DatabaseBackup.h"
#include <QDateTime>
#include <QString>

class TFdm;

// The backup of the site's database into the backup folder, one sub-folder per backup, the newest
// 19 kept. SQLite is copied by the database itself (a consistent copy while stations write);
// PostgreSQL by pg_dump's archive format, from any station.
class SiteBackup : public DatabaseBackup {
public:
    explicit SiteBackup(TFdm& fdm, PostgresTools tools = {});

    // Into the folder of the setting, at the station's clock.
    BackupResult BackupDatabase() override;
    BackupResult BackupInto(const QString& folder, const QDateTime& localNow);

    QString LastFile;   // the file the last successful backup wrote
    QString LastError;  // what went wrong, for the log and the tests

private:
    bool write(const QString& file);

    TFdm& m_fdm;
    PostgresTools m_tools;
};

// The file name of a backup: the database's name + ".bak".
QString BackupFileName(const QString& databaseName);
