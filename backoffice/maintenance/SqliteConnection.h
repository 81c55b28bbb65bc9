#pragma once
#include <QString>
#include <sqlite3.h>
#include <string>

// A connection and a statement of SQLite's own, for work done on threads of its own beside the
// program's connections: each thread opens its connection and closes it.
class SqliteConnection {
public:
    // The file as a URI (mode=ro&immutable=1 for a file read in place) or a path to create.
    SqliteConnection(const QString& file, bool readOnly);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    sqlite3* db() const { return m_db; }
    bool run(const char* sql) const;

private:
    sqlite3* m_db = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    bool prepared() const { return m_stmt != nullptr; }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step();
    std::string text(int column) const;
    sqlite3_int64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    sqlite3_stmt* raw() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The file read in place, never written to: no lock taken, no journal beside it rolled back.
QString ReadOnlySqliteUri(const QString& path);

// An identifier as SQLite reads it whatever it holds.
std::string QuotedSqliteName(const std::string& name);
