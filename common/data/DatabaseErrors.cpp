#include "DatabaseErrors.h"
#include "Money.h"

bool IsVictimError(const QSqlError& error, DbKind kind)
{
    return SqlDialect(kind).isVictimCode(error.nativeErrorCode());
}

bool IsConnectionError(const QSqlError& error, DbKind kind)
{
    if (!SqlDialect(kind).hasServerLink() || error.type() == QSqlError::NoError) return false;
    // SQLSTATE classes: 08 connection, 57P0x server shut down; a lost link has no state.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(u"08") || code.startsWith(u"57P0")) return true;
    if (!code.isEmpty()) return false;
    const QString text = error.databaseText();
    return error.type() == QSqlError::ConnectionError || text.contains(u"server closed the connection") ||
           text.contains(u"no connection to the server") || text.contains(u"terminating connection") ||
           text.contains(u"connection to server") || text.contains(u"could not send data to server") ||
           text.contains(u"could not receive data from server");
}

QString DatabaseErrorText(const QSqlError& error, DbKind kind)
{
    if (IsConnectionError(error, kind)) return ConnectionLostText.toString();
    if (IsVictimError(error, kind)) return DatabaseBusyText.toString();
    const QString code = error.nativeErrorCode();
    // The range checks on the money and quantity columns: a balance raised past what it holds.
    if (SqlDialect(kind).isRangeCheckRefusal(code, error.databaseText()))
        return AmountOutOfRangeText.toString();
    return QStringLiteral("数据库操作失败！");
}
