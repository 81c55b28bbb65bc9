#pragma once
#include "data/Fdm.h"
#include <QTemporaryDir>
#include <memory>

// A data module on a new database of the given kind: a file in a temporary folder for
// SQLite, a new database on the server named by QOL_TEST_PG_* for PostgreSQL. Given a kept
// database (keepAs), the new one starts as its copy and is brought to this program's schema.
class BenchDatabase {
public:
    explicit BenchDatabase(DbKind kind, const QString& copyOf = QString());
    ~BenchDatabase();
    bool ok() const { return m_fdm != nullptr; }
    TFdm& fdm() { return *m_fdm; }
    static QString kindLabel(DbKind kind) { return kind == DbKind::Sqlite ? "SQLite" : "PostgreSQL"; }
    // Closes the database and keeps it under name (a file path for SQLite, a database name on
    // the server for PostgreSQL) for later copies; this object is of no use after it.
    bool keepAs(const QString& name);

private:
    QString sqliteFile() const { return m_dir.path() + QStringLiteral("/bench.db"); }
    QTemporaryDir m_dir;
    std::unique_ptr<TFdm> m_fdm;
    QString m_pgDatabase;
};
