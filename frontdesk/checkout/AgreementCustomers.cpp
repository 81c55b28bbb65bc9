/*
 * Finds the valid agreement customers for a typed text and checks a typed verification code
 * against the stored hash. The search reports only whether a code is set, and the comparison is
 * left to CheckCustomerCode.
 */
#include "AgreementCustomers.h"
#include "data/Fdm.h"
#include "data/LikePattern.h"
#include "data/PasswordHash.h"

QList<AgreementCustomer> SearchAgreementCustomers(TFdm& fdm, const QString& text)
{
    QString sql = QStringLiteral("SELECT CusCode, Cusxm, Cusfzr, Cusdz, Cusbz, CusPass FROM Cus_Gz WHERE Cuszt = ?");
    SqlParams params{QStringLiteral("有效")};
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        const QString p = ContainsPattern(typed);
        // Each column adds one placeholder and one copy of the pattern, so the two stay in step
        // after the status parameter. Column names come from this fixed list, and the typed text
        // is only ever bound.
        QStringList terms;
        for (const char* column : {"CusCode", "Cusxm", "Cusfzr", "Cusdz", "Custel", "Cushand", "Cusbz"}) {
            terms << QStringLiteral("%1 %2 ? ESCAPE '\\'").arg(QLatin1String(column), fdm.Dialect().likeInsensitive());
            params << p;
        }
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
    }
    sql += QStringLiteral(" ORDER BY CusCode");
    QSqlQuery q = fdm.Run(sql, params);
    QList<AgreementCustomer> customers;
    // CusPass becomes a yes or no here and its text is not passed on.
    while (q.next())
        customers.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                          q.value(3).toString().trimmed(), q.value(4).toString().trimmed(),
                          !q.value(5).toString().trimmed().isEmpty()});
    return customers;
}

bool CheckCustomerCode(TFdm& fdm, const QString& customerCode, const QString& typed)
{
    const QString stored =
        fdm.Scalar(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = ?"), {customerCode.trimmed()}).toString().trimmed();
    if (stored.isEmpty()) return true;
    return VerifyPassword(typed.trimmed(), stored);
}
