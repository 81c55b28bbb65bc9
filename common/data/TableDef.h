#pragma once
#include "SqlDialect.h"
#include <QList>
#include <QString>
#include <QStringList>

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
};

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
