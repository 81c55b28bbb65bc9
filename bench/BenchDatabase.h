#pragma once
#include "data/Fdm.h"
#include <QTemporaryDir>
#include <memory>

// A data module on a new database of the given kind: a file in a temporary folder for
// SQLite, a new database on the server named by QOL_TEST_PG_* for PostgreSQL.
class BenchDatabase {
public:
    explicit BenchDatabase(DbKind kind);
    ~BenchDatabase();
    bool ok() const { return m_fdm != nullptr; }
    TFdm& fdm() { return *m_fdm; }
    static QString kindLabel(DbKind kind) { return kind == DbKind::Sqlite ? "SQLite" : "PostgreSQL"; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TFdm> m_fdm;
    QString m_pgDatabase;
};
