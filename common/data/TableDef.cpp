#include "TableDef.h"
#include "Money.h"

namespace {
// Money and quantities never leave the range both databases give back exactly, also where a
// statement works them out itself (a balance raised by an amount): such a statement fails
// instead. The bound lies half a unit beyond the last value, clear of SQLite's doubles.
QString rangeCheck(const ColumnDef& column)
{
    const int scale = column.type == ColumnType::Money ? 2 : column.type == ColumnType::Quantity ? 3 : -1;
    if (scale < 0) return {};
    const QString bound = decimal::formatScaled(decimal::MaxUnits, scale) + u'5';
    return QStringLiteral(" CHECK (%1 BETWEEN -%2 AND %2)").arg(column.name, bound);
}
}  // namespace

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef& c : columns) names << c.name;
    return names;
}

QString columnTypeSql(const SqlDialect& dialect, const ColumnDef& column)
{
    switch (column.type) {
    case ColumnType::Text: return dialect.text(column.size);
    case ColumnType::Integer: return dialect.integer();
    case ColumnType::Bit: return dialect.bit();
    case ColumnType::Money: return dialect.money();
    case ColumnType::Quantity: return dialect.quantity();
    case ColumnType::Ratio: return dialect.ratio();
    case ColumnType::Real: return QStringLiteral("DOUBLE PRECISION");
    case ColumnType::DateTime: return dialect.dateTime();
    case ColumnType::Identity: return dialect.identity();
    }
    return dialect.text();
}

QString columnDefinitionsSql(const SqlDialect& dialect, const TableDef& table)
{
    QStringList parts;
    for (const ColumnDef& c : table.columns) {
        QString part = c.name + u' ' + columnTypeSql(dialect, c);
        if (c.notNull) part += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty()) part += QStringLiteral(" DEFAULT ") + c.defaultValue;
        part += rangeCheck(c);
        parts << part;
    }
    if (!table.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(table.primaryKey.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(", "));
}

QString createTableSql(const SqlDialect& dialect, const TableDef& table, const QString& asName)
{
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(asName.isEmpty() ? table.name : asName, columnDefinitionsSql(dialect, table));
}

QString copyRowsSql(const TableDef& table, const QString& target, const QString& source, const QString& where)
{
    const QString columns = table.columnList();
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(target, columns, source);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return sql;
}
