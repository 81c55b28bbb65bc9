#pragma once
#include "data/TableDef.h"
#include <initializer_list>

class TFdm;

// Short forms for the table definitions of the schema files.
namespace col {
inline ColumnDef text(const char* name, int size = 0) { return {QString::fromLatin1(name), ColumnType::Text, size}; }
// A remark, an address or another free text: longer than the default a person may enter.
inline ColumnDef note(const char* name) { ColumnDef c = text(name); c.entryLength = NoteEntryLength; return c; }
inline ColumnDef integer(const char* name) { return {QString::fromLatin1(name), ColumnType::Integer}; }
// Flags hold 0 or 1 and are never NULL: the statements compare them with 1 and 0.
inline ColumnDef bit(const char* name) { return {QString::fromLatin1(name), ColumnType::Bit, 0, true, QStringLiteral("0")}; }
inline ColumnDef money(const char* name) { return {QString::fromLatin1(name), ColumnType::Money}; }
inline ColumnDef quantity(const char* name) { return {QString::fromLatin1(name), ColumnType::Quantity}; }
inline ColumnDef ratio(const char* name) { return {QString::fromLatin1(name), ColumnType::Ratio}; }
inline ColumnDef dateTime(const char* name) { return {QString::fromLatin1(name), ColumnType::DateTime}; }
inline ColumnDef identity(const char* name) { return {QString::fromLatin1(name), ColumnType::Identity}; }
inline ColumnDef key(ColumnDef c) { c.notNull = true; return c; }
inline ColumnDef withDefault(ColumnDef c, const QString& sqlLiteral) { c.defaultValue = sqlLiteral; return c; }
}  // namespace col

// The definition under another name and key (copies of a layout whose numbers may repeat).
TableDef RenamedTable(const TableDef& table, const QString& name, const QStringList& primaryKey);
// The version of the migration that builds the tables (migration 2): it creates each table with the
// columns it had then, whatever columns later migrations added to the definition.
constexpr int AllTablesVersion = 2;
// Creates the table as migration 2 made it, under its own name (or asName).
void CreateTable(TFdm& fdm, const TableDef& table, const QString& asName = QString());
// Adds the columns that the migration of this version brought (their `since`) to every table of
// the table's layout (TablesOfLayout: TLbxf and lbxf, ...), a money or quantity column with its
// range check: how a later migration grows a table whose definition has gained columns.
void AddColumnsOfVersion(TFdm& fdm, const TableDef& table, int version);
// An index named after the table and its columns.
void CreateIndex(TFdm& fdm, const QString& table, const QStringList& columns, bool unique = false);
// Drops each named index (every one must exist).
void DropIndexes(TFdm& fdm, std::initializer_list<const char*> names);
// The indexes of a table of consumption lines (TLbxf, lbxf).
void CreateLineIndexes(TFdm& fdm, const QString& table);
// The indexes of a table of room stays (TBFXf, BFXf) and of deposits (BFYfk, Jz_BFyfk).
void CreateStayIndexes(TFdm& fdm, const QString& table);
void CreateDepositIndexes(TFdm& fdm, const QString& table);
