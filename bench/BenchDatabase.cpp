#include "BenchDatabase.h"
#include "data/Schema.h"
#include "support/TestPostgres.h"

BenchDatabase::BenchDatabase(DbKind kind)
{
    DbSettings s;
    if (kind == DbKind::Postgres) {
        if (!TestPostgres::configured()) return;
        m_pgDatabase = TestPostgres::createDatabase(QStringLiteral("bench_"));
        if (m_pgDatabase.isEmpty()) return;
        s = TestPostgres::settings(m_pgDatabase);
    } else {
        s.database = QStringLiteral("bench.db");
    }
    {
        SystemIni ini(m_dir.path() + QStringLiteral("/System.ini"));
        s.write(ini);
        ini.flush();
    }
    auto fdm = std::make_unique<TFdm>(m_dir.path());
    QString error;
    if (fdm->Connect() && PrepareSchema(*fdm, &error)) m_fdm = std::move(fdm);
}

BenchDatabase::~BenchDatabase()
{
    m_fdm.reset();
    if (!m_pgDatabase.isEmpty()) TestPostgres::dropDatabase(m_pgDatabase);
}
