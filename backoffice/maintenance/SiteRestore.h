#pragma once
#include "PostgresTools.h"
#include <QString>

class TFdm;
struct LoginState;

struct RestoreResult {
    bool ok = false;
    QString message;  // for the operator
    QString error;    // what went wrong, for the log and the tests
    explicit operator bool() const { return ok; }
};

// Replaces the whole site database with a backup file, or changes nothing. The file is checked
// first, before anything of the site is touched: a database or archive by its header, holding
// this system's tables and columns for the version it claims, not newer than the program,
// whole. The file name is used as chosen, blanks included. An older backup is brought
// up to the program's layout; should that fail, the site's own data is put back (on SQLite the
// copy is brought up before it goes in, on PostgreSQL a copy of the site is taken first). Needs
// the operator's right xtcsh. On PostgreSQL the backup goes in
// without the owners and grants it was made with, so any login that owns the database restores
// it; the other sessions on the database are ended where the login may end them, and any left
// are named as what blocks the restore. Other stations must reconnect afterwards. A failure's
// message names its cause, which is also written to the system log ("SC").
class SiteRestore {
public:
    SiteRestore(TFdm& fdm, const LoginState& who, PostgresTools tools = {});
    RestoreResult RestoreFrom(const QString& file);

private:
    RestoreResult restoreSqlite(const QString& file);
    RestoreResult restorePostgres(const QString& file);
    // cause: in the system's words; detail: the tool's or the database's own.
    RestoreResult failed(const QString& cause, const QString& detail = QString()) const;
    QString endOtherSessions();

    TFdm& m_fdm;
    const LoginState& m_who;
    PostgresTools m_tools;
};

inline const QString RestoreDoneText = QStringLiteral("数据恢复成功,请重新启动软件！");
inline const QString RestoreFailedText = QStringLiteral("数据恢复失败！");
