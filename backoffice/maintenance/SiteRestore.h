#pragma once
#include "PostgresTools.h"
#include <QString>

class TFdm;

struct RestoreResult {
    bool ok = false;
    QString message;  // for the operator
    QString error;    // what went wrong, for the log and the tests
    explicit operator bool() const { return ok; }
};

// Replaces the whole site database with a backup file, or changes nothing. The file is checked
// first (this system's database, not newer than the program, whole); an older backup is brought
// up to the program's layout. Other stations must reconnect afterwards.
class SiteRestore {
public:
    explicit SiteRestore(TFdm& fdm, PostgresTools tools = {});
    RestoreResult RestoreFrom(const QString& file);

private:
    RestoreResult restoreSqlite(const QString& file);
    RestoreResult restorePostgres(const QString& file);
    RestoreResult failed(const QString& error) const;

    TFdm& m_fdm;
    PostgresTools m_tools;
};

inline const QString RestoreDoneText = QStringLiteral("数据恢复成功,请重新启动软件！");
inline const QString RestoreFailedText = QStringLiteral("数据恢复失败！");
