#include "schema/MoneyRangeChecks.h"
#include "data/Fdm.h"
#include "data/Money.h"
#include <QSqlQuery>

namespace {
using ColumnBounds = QList<std::pair<QString, QString>>;

// The bound lies half a unit beyond the last value, clear of SQLite's doubles.
QString Bound(int scale) { return decimal::formatScaled(decimal::MaxUnits, scale) + u'5'; }

// The table as the catalogue names it: PostgreSQL keeps an unquoted name in lower case.
QString CatalogueName(TFdm& fdm, const QString& table)
{
    if (!fdm.Dialect().catalogueFoldsUnquotedNames()) return table;
    return fdm
        .Scalar(QStringLiteral("SELECT table_name FROM information_schema.tables "
                               "WHERE table_schema = current_schema() AND table_name IN (?, ?) "
                               "ORDER BY table_name = ? DESC LIMIT 1"),
                {table, table.toLower(), table})
        .toString();
}

// The money and quantity columns of the table (its catalogue name) with their bounds, those of
// `only` when it is given.
ColumnBounds RangedColumns(TFdm& fdm, const QString& table, const QStringList& only = {})
{
    ColumnBounds columns;
    QSqlQuery q = fdm.Run(fdm.Dialect().rangedColumnsQuery(), {table});
    while (q.next())
        if (only.isEmpty() || only.contains(q.value(0).toString(), Qt::CaseInsensitive))
            columns.append({q.value(0).toString(), Bound(q.value(1).toInt())});
    return columns;
}

QStringList Tables(TFdm& fdm)
{
    QStringList tables;
    QSqlQuery q = fdm.Run(fdm.Dialect().tablesQuery());
    while (q.next()) tables << q.value(0).toString();
    return tables;
}

void Run(TFdm& fdm, const QStringList& statements)
{
    for (const QString& s : statements) fdm.Run(s);
}
}  // namespace

void AddMoneyRangeChecks(TFdm& fdm, const QString& tableName, const QStringList& columns)
{
    const QString table = CatalogueName(fdm, tableName);
    // One pair of triggers per column, so that a later migration's columns get theirs beside them.
    for (const auto& column : RangedColumns(fdm, table, columns))
        Run(fdm, fdm.Dialect().rangeChecks(table, QStringLiteral("ck_%1_%2_range").arg(table, column.first), {column}));
}

void AddMoneyRangeChecksEverywhere(TFdm& fdm)
{
    for (const QString& t : Tables(fdm))
        if (const ColumnBounds columns = RangedColumns(fdm, t); !columns.isEmpty())
            Run(fdm, fdm.Dialect().rangeChecks(t, QStringLiteral("ck_%1_range").arg(t), columns));
}
