/*
 * Checks a typed password against the one stored for the operator "Admin", read afresh at each
 * call.
 */
#include "AdminLogin.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"

bool AdminPasswordMatches(TFdm& fdm, const QString& typed)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT user_pass FROM Users WHERE user_bh = ?"), {QStringLiteral("Admin")});
    if (!q.next()) return false;
    return OperatorPasswordMatches(typed, q.value(0).toString());
}
