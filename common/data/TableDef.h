#pragma once
#include "SqlDialect.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A table's columns, kept once: the DDL and the column lists of statements that copy rows
// between tables of the same layout are built from it.
enum class ColumnType { Text, Integer, Bit, Money, Quantity, Ratio, Real, DateTime, Identity };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;              // text length on PostgreSQL (0 = unbounded)
    bool notNull = false;
    QString defaultValue;      // an SQL literal, or empty
    int since = 0;             // the migration that added it to its table; 0: one of the table's first
    int entryLength = 0;       // text: the longest a person may enter (0 = DefaultEntryLength); not in the DDL
};

// What a text column takes from a person when its definition says nothing else: names, codes,
// numbers, short texts.
inline constexpr int DefaultEntryLength = 50;
// Remarks, addresses and the other free texts.
inline constexpr int NoteEntryLength = 200;
// The longest text a person may enter into the column: its length in the database when it has
// one, else what its definition allows.
inline int EntryLength(const ColumnDef& column)
{
    if (column.size > 0) return column.size;
    return column.entryLength > 0 ? column.entryLength : DefaultEntryLength;
}

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;    // empty when the key is an Identity column or there is none

    QStringList columnNames() const;
    QString columnList() const { return columnNames().join(QStringLiteral(", ")); }
    // The table as it stood after the given migration: the columns added by then. The code reads
    // and writes by the whole definition; a migration builds by this.
    TableDef asOfVersion(int version) const;
};

QString columnTypeSql(const SqlDialect& dialect, const ColumnDef& column);
// The part of CREATE TABLE between the parentheses: columns and key.
QString columnDefinitionsSql(const SqlDialect& dialect, const TableDef& table);
// One column's part of CREATE TABLE and ALTER TABLE ... ADD COLUMN: name, type, NOT NULL, default.
QString columnDefinitionSql(const SqlDialect& dialect, const ColumnDef& column);
// CREATE TABLE for the definition under the given name (the definition's own by default).
QString createTableSql(const SqlDialect& dialect, const TableDef& table, const QString& asName = QString());
// "INSERT INTO target (columns) SELECT columns FROM source", with " WHERE " + where when given
// (the where clause carries "?" placeholders, never values).
QString copyRowsSql(const TableDef& table, const QString& target, const QString& source,
                    const QString& where = QString());
// The same copy with some columns given values instead of the source's: each value goes in as a
// parameter in its column's place, the parameters in the table's column order. A value for a column
// the table lacks is left out of both.
struct RowsCopy {
    QString sql;
    QVariantList params;
};
RowsCopy copyRowsSettingSql(const TableDef& table, const QString& target, const QString& source,
                            const QHash<QString, QVariant>& values);
