/*
 * Lists the discount schemes valid on a day from zkfs. Both public functions go through
 * readSchemes and differ in the flag column, the grant filter and the row limit.
 */
#include "DiscountSchemes.h"
#include "data/Fdm.h"

namespace {
QList<DiscountScheme> readSchemes(TFdm& fdm, const QString& flag, const QDate& day, const QString& grantedTo,
                                  int limit)
{
    // flag is one of two fixed column names of this file.
    QString sql = QStringLiteral("SELECT zkfsbm, zkfsmc FROM zkfs WHERE %1 = 1 AND djLb = ? AND zkBeg <= ? AND zkend >= ?")
                      .arg(flag);
    // The day is bound at midnight for both ends, so a scheme ending on the 31st at 00:00 is still
    // found on the 31st.
    SqlParams params{QStringLiteral("NORMAL"), QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(0, 0))};
    // Only a null grantedTo drops the grant filter; an empty one still filters. ReadDefaultScheme
    // therefore replaces a null operator code, so that its default is always a granted scheme.
    if (!grantedTo.isNull()) {
        sql += QStringLiteral(" AND zkfsbm IN (SELECT ZKbm FROM ZKQx WHERE ZKgh = ?)");
        params << grantedTo.trimmed();
    }
    sql += QStringLiteral(" ORDER BY zkBeg, zkfsbm");
    // A limit of 0 means all rows.
    if (limit > 0) sql += QStringLiteral(" LIMIT %1").arg(limit);
    QSqlQuery q = fdm.Run(sql, params);
    QList<DiscountScheme> schemes;
    while (q.next()) schemes.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return schemes;
}
}  // namespace

std::optional<DiscountScheme> ReadDefaultScheme(TFdm& fdm, const QString& operatorCode, const QDate& day)
{
    const QList<DiscountScheme> found =
        readSchemes(fdm, QStringLiteral("jzmr"), day, operatorCode.isNull() ? QStringLiteral("") : operatorCode, 1);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QList<DiscountScheme> ListCheckoutSchemes(TFdm& fdm, const QDate& day, const QString& grantedTo)
{
    return readSchemes(fdm, QStringLiteral("jzxz"), day, grantedTo, 0);
}
