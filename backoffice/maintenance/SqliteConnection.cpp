/*
 * Owns a raw SQLite connection and a prepared statement, releasing each in its destructor. Neither
 * constructor throws: a failed open or prepare leaves a null pointer, which run() answers with
 * false and step() with SQLITE_ERROR. Statements must go before their connection, as sqlite3_close
 * refuses while one remains.
 */
#include "SqliteConnection.h"
#include <QFileInfo>
#include <QUrl>

SqliteConnection::SqliteConnection(const QString& file, bool readOnly)
{
    // NOMUTEX drops SQLite's own locking, so two threads must not use one connection at once.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_URI |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle that needs closing.
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Nothing a file's schema names runs here but the plainest functions.
    run("PRAGMA trusted_schema = OFF");
}

SqliteConnection::~SqliteConnection() { sqlite3_close(m_db); }

bool SqliteConnection::run(const char* sql) const
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql)
{
    if (db && sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

int SqliteStatement::step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }

std::string SqliteStatement::text(int column) const
{
    // Text is fetched before its byte count, which then measures the UTF-8 form; NULL becomes an
    // empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

std::string QuotedSqliteName(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        // A quote inside is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

QString ReadOnlySqliteUri(const QString& path)
{
    // Encoding keeps a ? or # in the path from ending it early.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=ro&immutable=1");
}

