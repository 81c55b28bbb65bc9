#pragma once
#include "PostgresTools.h"
#include "maintenance/DatabaseBackup.h"
#include <QDateTime>
#include <QString>

class TFdm;
struct LoginState;

// The backup of the site's database into the backup folder, one sub-folder per backup, the newest
// 19 kept. SQLite is copied by the database itself (a consistent copy while stations write);
// PostgreSQL by pg_dump's archive format, from any station. What it writes is owner-only. A
// failure names its cause and writes it to the system log ("TC"), for the operator of `who`.
class SiteBackup : public DatabaseBackup {
public:
    explicit SiteBackup(TFdm& fdm, PostgresTools tools = {}, const LoginState* who = nullptr);

    // Into the folder of the setting, at the station's clock.
    BackupResult BackupDatabase(WorkProgress& progress) override;
    BackupResult BackupInto(const QString& folder, const QDateTime& localNow, WorkProgress* progress = nullptr);
    QString LastFailure() const override { return m_failure; }

    QString LastFile;   // the file the last successful backup wrote
    QString LastError;  // what went wrong, in the tool's or the database's words

private:
    bool write(const QString& file, WorkProgress* progress);
    BackupResult failed(BackupResult result, const QString& cause);

    TFdm& m_fdm;
    PostgresTools m_tools;
    const LoginState* m_who;
    QString m_failure;
};

inline const QString BackingUpText = QStringLiteral("正在备份数据，请稍候……");
inline const QString BackupStoppedText = QStringLiteral("备份已取消！");

// The file name of a backup: the database's name + ".bak".
QString BackupFileName(const QString& databaseName);
