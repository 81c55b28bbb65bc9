#pragma once
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

class TFdm;
class WorkProgress;

// Tables and their columns, names in lower case.
using TableLayout = QMap<QString, QSet<QString>>;

// The tables and columns this system's database has at the given layout version, as an empty
// database brought up to that version has them. Its statements let progress's events run (a
// stop is taken after it).
TableLayout LayoutOfVersion(int version, WorkProgress& progress);
// Whether a table's rows are the database server's rather than the site's (the changes' commit
// marks): a restore takes none of them from its file. The name in lower case.
bool RowsStayWithTheServer(const QString& table);
// Of an open SQLite database.
TableLayout SqliteLayout(TFdm& fdm);
// Of the table definitions in a PostgreSQL archive's schema script (pg_restore --schema-only).
TableLayout ArchiveLayout(const QByteArray& schemaScript);
// The same columns' types as the script writes them, lower case, by "table.column" in lower case.
QMap<QString, QString> ArchiveColumnTypes(const QByteArray& schemaScript);
// What of the expected layout the found one lacks, for the log; empty when it holds all of it.
// With no layout expected (no version of this system's) the refusal is in the system's words.
QString MissingFromLayout(const TableLayout& expected, const TableLayout& found);

// Whether the file starts as a backup of the kind can: a SQLite database file or a PostgreSQL
// custom-format archive. Reads the header only; one of the files of the SQLite database
// siteDatabase is none, unread (SiteFiles).
bool LooksLikeSqliteDatabase(const QString& file, const QString& siteDatabase = QString());
bool LooksLikePostgresArchive(const QString& file);
