/*
 * Works out the next free code of a text column by reading the values it holds and counting on
 * from the highest that belongs to the series. The public functions go through columnValues, which
 * locks and reads, and firstFree, which pads the number and steps over codes in use. The series
 * lock is taken only inside a transaction, so a code worked out elsewhere is a proposal and not a
 * reservation.
 */
#include "CodeSeries.h"
#include "DocNumber.h"
#include "RowLocks.h"
#include <QSet>
#include <QSqlRecord>

namespace {
bool allDigits(QStringView text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The trimmed values of the column; inside a transaction the series stays locked until its end.
QStringList columnValues(TFdm& fdm, const QString& column, const QString& table)
{
    if (!TFdm::IsSafeIdentifier(column) || !TFdm::IsSafeIdentifier(table))
        throw DbError(QStringLiteral("编号字段或表名无效：%1.%2").arg(table, column));
    LockBeforeNumberSeries(fdm);
    // The key is lowercased, so callers spelling the table or column in different case still wait
    // for one another.
    if (fdm.InTransaction() && !fdm.Dialect().lockSeries().isEmpty())
        fdm.Run(fdm.Dialect().lockSeries(), {table.toLower() + u'.' + column.toLower()});
    fdm.OpenNumberQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table));
    QStringList values;
    while (fdm.ADOQdh.next()) values << fdm.ADOQdh.value(0).toString().trimmed();
    return values;
}

QString firstFree(qint64 counter, const QString& prefix, const QString& pattern, const QStringList& taken)
{
    const QSet<QString> existing(taken.begin(), taken.end());
    QString code;
    do code = DocNumberOf(prefix, counter++, pattern.length());
    while (existing.contains(code));
    return code;
}
}  // namespace

QString NextSerialCode(TFdm& fdm, const QString& column, const QString& table, const QString& pattern)
{
    const QStringList values = columnValues(fdm, column, table);
    qint64 highest = -1;
    // At most 17 digits are counted, which keeps toLongLong within qint64.
    for (const QString& value : values)
        if (allDigits(value) && value.size() < 18) highest = std::max(highest, value.toLongLong());
    if (highest < 0) return firstFree(pattern.toLongLong(), QString(), pattern, values);
    return firstFree(highest + 1, QString(), pattern, values);
}

QString ProposeCode(TFdm& fdm, const QString& column, const QString& table, const QString& pattern,
                    const QString& prefix)
{
    const QStringList values = columnValues(fdm, column, table);
    qint64 highest = -1;
    for (const QString& value : values) {
        // With prefix "240501" and pattern "0000", "2405010009" gives "2405010010". Once 9999 is
        // used, five-digit tails are not counted here, and firstFree steps past them from 10000.
        if (value.size() != prefix.size() + pattern.size() || !value.startsWith(prefix)) continue;
        const QStringView tail = QStringView(value).mid(prefix.size());
        if (allDigits(tail) && tail.size() < 18) highest = std::max(highest, tail.toLongLong());
    }
    if (highest < 0) return firstFree(pattern.toLongLong(), prefix, pattern, values);
    return firstFree(highest + 1, prefix, pattern, values);
}

QString ProposeDayCode(TFdm& fdm, const QString& column, const QString& table, const QString& pattern)
{
    return ProposeCode(fdm, column, table, pattern, fdm.ServerNow().toString(QStringLiteral("yyMMdd")));
}
