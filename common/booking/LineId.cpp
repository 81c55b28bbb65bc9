#include "booking/LineId.h"
#include "data/Fdm.h"

QString DrawLineId(TFdm& fdm)
{
    const QString series = QString::fromLatin1(LineIdSeries);
    if (!fdm.InTransaction()) throw DbError(QStringLiteral("消费流水号只能在事务中生成"));
    // Taking the series row's lock first makes a second station wait here until this
    // transaction ends, and then read the number it left. The same statement reads the
    // server's date, which the key starts with.
    QSqlQuery& lock = fdm.RunKept(
        QStringLiteral("UPDATE Table_id SET code = code WHERE lb = ? RETURNING %1").arg(fdm.Dialect().now()), {series});
    const bool found = lock.next();
    const QDateTime now = found ? dateTimeFromSql(lock.value(0)) : QDateTime();
    lock.finish();
    if (!found) throw DbError(QStringLiteral("编号表 Table_id 中缺少消费流水号序列“%1”").arg(series));
    const QString prefix = now.toString(QStringLiteral("yyMMdd"));
    const QString lineId = fdm.NextDocNumber(QStringLiteral("code"), QStringLiteral("Table_id"), prefix,
                                             QStringLiteral("0000"));
    fdm.RunKept(QStringLiteral("UPDATE Table_id SET code = ? WHERE lb = ?"), {lineId, series}).finish();
    return lineId;
}
