#pragma once
#include "data/SystemIni.h"

// Where the test PostgreSQL server is: QOL_TEST_PG_HOST, _PORT, _USER, _PASSWORD (from
// scripts/test-postgres.sh), and a few administrative statements on it.
struct TestPostgres {
    static bool configured();
    static DbSettings settings(const QString& database = QStringLiteral("postgres"));
    // Runs one statement on the server's maintenance database.
    static bool adminExec(const QString& sql, QString* error = nullptr);
    // A new, empty database with a unique name starting with prefix; empty on failure.
    static QString createDatabase(const QString& prefix, QString* error = nullptr);
    // A new database holding what the given one holds, which nobody may be connected to.
    static QString copyDatabase(const QString& from, QString* error = nullptr);
    static void dropDatabase(const QString& name);
};
