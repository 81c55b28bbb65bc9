/*
 * Turns table definitions into the SQL that creates tables and copies rows into them. Column types
 * come from the dialect, so one definition serves both databases. Copies name their target
 * columns, so the target may hold them in another order. Names, defaults and conditions enter the
 * text as given, so callers must pass valid SQL.
 */
#include "TableDef.h"
#include "DbError.h"

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef& c : columns) names << c.name;
    return names;
}

TableDef TableDef::asOfVersion(int version) const
{
    // Only the columns are filtered: a column since 3 is missing from version 2 and present in 3,
    // while the primary key is carried over whole.
    TableDef then = *this;
    then.columns.clear();
    for (const ColumnDef& c : columns)
        if (c.since <= version) then.columns << c;
    return then;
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

QString columnDefinitionSql(const SqlDialect& dialect, const ColumnDef& column)
{
    QString part = column.name + u' ' + columnTypeSql(dialect, column);
    if (column.notNull) part += QStringLiteral(" NOT NULL");
    // The default is SQL text, so a text value must bring its own quotes; empty means no DEFAULT
    // clause.
    if (!column.defaultValue.isEmpty()) part += QStringLiteral(" DEFAULT ") + column.defaultValue;
    return part;
}

QString columnDefinitionsSql(const SqlDialect& dialect, const TableDef& table)
{
    QStringList parts;
    for (const ColumnDef& c : table.columns) parts << columnDefinitionSql(dialect, c);
    if (!table.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(table.primaryKey.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(", "));
}

QString createTableSql(const SqlDialect& dialect, const TableDef& table, const QString& asName)
{
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(asName.isEmpty() ? table.name : asName, columnDefinitionsSql(dialect, table));
}

RowsCopy copyRowsSettingSql(const TableDef& table, const QString& target, const CopySource& source,
                            const QHash<QString, ColumnSetting>& settings)
{
    const QStringList columns = table.columnNames();
    // The loop over the columns would silently pass over a setting for an unknown column, so it is
    // refused here.
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        if (!columns.contains(it.key()))
            throw DbError(QStringLiteral("表 %1 没有列 %2").arg(table.name, it.key()));
    const QString prefix = source.alias.isEmpty() ? QString() : source.alias + u'.';
    RowsCopy copy;
    QStringList selected;
    for (const QString& column : columns) {
        const auto setting = settings.constFind(column);
        if (setting == settings.constEnd()) {
            selected << prefix + column;
            continue;
        }
        // The expression goes in without the alias prefix. With columns a and b, alias s and b set
        // to "?", the list reads "s.a, ?".
        selected << setting->expression;
        copy.params << setting->params;
    }
    copy.sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                   .arg(target, columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")), source.from);
    if (!source.where.isEmpty()) copy.sql += QStringLiteral(" WHERE ") + source.where;
    // Placeholders are bound by position: the settings' values come first, in column order, then
    // those of the WHERE.
    copy.params << source.whereParams;
    return copy;
}

QString copyRowsSql(const TableDef& table, const QString& target, const QString& source, const QString& where)
{
    // Only the text is returned, so the condition must not hold placeholders.
    return copyRowsSettingSql(table, target, {source, QString(), where, {}}, {}).sql;
}
