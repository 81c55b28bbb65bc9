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

// What a copy writes into a column in place of the source's value: an SQL expression and the
// values of its "?" marks, in their order.
struct ColumnSetting {
    QString expression;
    QVariantList params;
};
// The column set to one value, bound in its place.
inline ColumnSetting SetTo(const QVariant& value) { return {QStringLiteral("?"), {value}}; }

// Where a copy takes its rows: a table, or a join in which the rows' own table goes by alias
// (the columns copied as they are are read from it), filtered by where with the values of its
// "?" marks.
struct CopySource {
    QString from;
    QString alias;
    QString where;
    QVariantList whereParams;
};

struct RowsCopy {
    QString sql;
    QVariantList params;  // the settings' in the table's column order, then the where's
};
// The copy of the source's rows into target, the columns of settings written as they say. A
// setting for a column the table lacks throws DbError: its value would be dropped unseen.
RowsCopy copyRowsSettingSql(const TableDef& table, const QString& target, const CopySource& source,
                            const QHash<QString, ColumnSetting>& settings);
