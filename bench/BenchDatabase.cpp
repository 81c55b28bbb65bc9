/*
 * Sets up a throwaway database for benchmarks, either new or copied from a kept one, and removes
 * it or keeps it under a name. The constructor writes the settings file, then connects and
 * prepares the schema; m_fdm stays null if a step fails. keepAs closes the connection, so it ends
 * the object's use.
 */
#include "BenchDatabase.h"
#include "data/Schema.h"
#include "data/SqliteHandle.h"
#include "support/TestPostgres.h"
#include <cstdio>
#include <QFile>
#include <QUuid>
#include <sqlite3.h>
#include <unistd.h>

namespace {
// QOL_BENCH_SLOW_MS: SQLite's statements that take longer are written to stderr with their time,
// to find what a step spends its time on.
void logSlowStatements(TFdm& fdm)
{
    // Static, so that the captureless lambda SQLite calls back can read it. Unset or not a number
    // gives 0, which turns the trace off.
    static const double slowMs = qEnvironmentVariable("QOL_BENCH_SLOW_MS").toDouble();
    if (slowMs <= 0) return;
    sqlite3_trace_v2(
        SqliteHandleOf(fdm.ADOCon()), SQLITE_TRACE_PROFILE,
        [](unsigned, void*, void* statement, void* nanoseconds) {
            // SQLite reports nanoseconds: 2500000 becomes 2.5 ms.
            const double ms = double(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6;
            if (ms >= slowMs) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                std::fprintf(stderr, "slow %.1f ms: %.300s\n", ms, sql ? sql : "");
                sqlite3_free(sql);
            }
            return 0;
        },
        nullptr);
}

// A copy written to the disk before it is used: otherwise the first checkpoint inside a timed
// step waits for the whole file to be written out.
bool copyToDisk(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to)) return false;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) && ::fsync(copy.handle()) == 0;
}
}  // namespace

BenchDatabase::BenchDatabase(DbKind kind, const QString& copyOf)
{
    DbSettings s;
    if (kind == DbKind::Postgres) {
        if (!TestPostgres::configured()) return;
        if (copyOf.isEmpty()) {
            m_pgDatabase = TestPostgres::createDatabase(QStringLiteral("bench_"));
        } else {
            // 6 characters plus 20 hex digits make 26, well within PostgreSQL's 63-byte limit for
            // names.
            const QString name = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            if (TestPostgres::adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, copyOf)))
                m_pgDatabase = name;
        }
        if (m_pgDatabase.isEmpty()) return;
        s = TestPostgres::settings(m_pgDatabase);
    } else {
        if (!copyOf.isEmpty() && !copyToDisk(copyOf, sqliteFile())) return;
        s.database = QStringLiteral("bench.db");
    }
    {
        // The block closes the ini file before TFdm starts on the same directory.
        SystemIni ini(m_dir.path() + QStringLiteral("/System.ini"));
        s.write(ini);
        ini.flush();
    }
    auto fdm = std::make_unique<TFdm>(m_dir.path());
    QString error;
    if (fdm->Connect() && PrepareSchema(*fdm, &error)) m_fdm = std::move(fdm);
    if (m_fdm && kind == DbKind::Sqlite) logSlowStatements(*m_fdm);
}

BenchDatabase::~BenchDatabase()
{
    m_fdm.reset();
    if (!m_pgDatabase.isEmpty()) TestPostgres::dropDatabase(m_pgDatabase);
}

bool BenchDatabase::keepAs(const QString& name)
{
    if (!m_fdm) return false;
    // Moves the write-ahead log into the main file, the only one copied below; changes still in
    // the log would be missing from the copy.
    if (m_pgDatabase.isEmpty()) m_fdm->Run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    m_fdm.reset();
    if (m_pgDatabase.isEmpty()) return QFile::copy(sqliteFile(), name);
    const bool renamed = TestPostgres::adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(m_pgDatabase, name));
    // Forgetting the name keeps the destructor from dropping a database under it.
    if (renamed) m_pgDatabase.clear();
    return renamed;
}
