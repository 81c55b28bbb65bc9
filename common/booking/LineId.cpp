#include "booking/LineId.h"
#include "data/DocNumber.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"

namespace {
const QString SerialPattern = QStringLiteral("0000");

// Locks the series row and returns the key prefix of the server's date.
QString lockSeries(TFdm& fdm)
{
    const QString series = QString::fromLatin1(LineIdSeries);
    if (!fdm.InTransaction()) throw DbError(QStringLiteral("消费流水号只能在事务中生成"));
    LockBeforeNumberSeries(fdm);
    // Taking the series row's lock first makes a second station wait here until this
    // transaction ends, and then read the number it left. The same statement reads the
    // server's date, which the key starts with.
    QSqlQuery& lock = fdm.RunKept(
        QStringLiteral("UPDATE Table_id SET code = code WHERE lb = ? RETURNING %1").arg(fdm.Dialect().now()), {series});
    const bool found = lock.next();
    const QDateTime now = found ? dateTimeFromSql(lock.value(0)) : QDateTime();
    lock.finish();
    if (!found) throw DbError(QStringLiteral("编号表 Table_id 中缺少消费流水号序列“%1”").arg(series));
    return now.toString(QStringLiteral("yyMMdd"));
}

void keepLastLineId(TFdm& fdm, const QString& lineId)
{
    fdm.RunKept(QStringLiteral("UPDATE Table_id SET code = ? WHERE lb = ?"), {lineId, QString::fromLatin1(LineIdSeries)})
        .finish();
}
}  // namespace

QString DrawLineId(TFdm& fdm)
{
    const QString prefix = lockSeries(fdm);
    const QString lineId = fdm.NextDocNumber(QStringLiteral("code"), QStringLiteral("Table_id"), prefix,
                                             SerialPattern);
    keepLastLineId(fdm, lineId);
    return lineId;
}

QStringList DrawLineIds(TFdm& fdm, int count)
{
    if (count <= 0) return {};
    const QString prefix = lockSeries(fdm);
    // The highest number of the day in the number table, as a single draw finds it when it
    // reads the series again: the longest, then the highest.
    QSqlQuery& highest = fdm.RunKept(
        QStringLiteral("SELECT code FROM Table_id WHERE code >= ? AND code LIKE ? ORDER BY %1 DESC, code DESC LIMIT 1")
            .arg(fdm.Dialect().length(QStringLiteral("code"))),
        {prefix, prefix + u'%'});
    const QString last = highest.next() ? highest.value(0).toString().trimmed() : QString();
    highest.finish();
    qint64 counter = 0;
    if (!last.isEmpty()) {
        const QString tail = last.mid(prefix.length());
        bool ok = !tail.isEmpty();
        for (const QChar c : tail) ok = ok && c >= u'0' && c <= u'9';
        counter = ok ? tail.toLongLong(&ok) + 1 : 0;
        if (!ok) throw DbError(QStringLiteral("消费流水号“%1”的序号不是数字，无法生成新编号").arg(last));
    }
    QStringList lineIds;
    lineIds.reserve(count);
    for (int i = 0; i < count; ++i)
        lineIds << DocNumberOf(prefix, counter + i, SerialPattern.length());
    keepLastLineId(fdm, lineIds.last());
    return lineIds;
}

void KeepLineIdsUpTo(TFdm& fdm, const QString& lastUsed)
{
    if (!fdm.InTransaction()) throw DbError(QStringLiteral("消费流水号只能在事务中生成"));
    keepLastLineId(fdm, lastUsed);
}
