#include "BenchDatabase.h"
#include "data/Schema.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {
DbSettings pgSettings(const QString& database)
{
    DbSettings s;
    s.kind = DbKind::Postgres;
    s.server = qEnvironmentVariable("QOL_TEST_PG_HOST");
    s.port = qEnvironmentVariable("QOL_TEST_PG_PORT", "5432").toInt();
    s.user = qEnvironmentVariable("QOL_TEST_PG_USER", "postgres");
    s.password = qEnvironmentVariable("QOL_TEST_PG_PASSWORD");
    s.database = database;
    return s;
}

bool adminExec(const QString& sql)
{
    const DbSettings a = pgSettings(QStringLiteral("postgres"));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        db.setHostName(a.server);
        db.setPort(a.port);
        db.setUserName(a.user);
        db.setPassword(a.password);
        db.setDatabaseName(a.database);
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    return ok;
}
}  // namespace

BenchDatabase::BenchDatabase(DbKind kind)
{
    DbSettings s;
    if (kind == DbKind::Postgres) {
        if (!qEnvironmentVariableIsSet("QOL_TEST_PG_HOST")) return;
        m_pgDatabase = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        if (!adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pgDatabase))) return;
        s = pgSettings(m_pgDatabase);
    } else {
        s.database = QStringLiteral("bench.db");
    }
    {
        SystemIni ini(m_dir.path() + QStringLiteral("/System.ini"));
        s.write(ini);
        ini.writeString(QStringLiteral("DbUser"), s.user);
        ini.flush();
    }
    auto fdm = std::make_unique<TFdm>(m_dir.path());
    QString error;
    if (fdm->Connect() && PrepareSchema(*fdm, &error)) m_fdm = std::move(fdm);
}

BenchDatabase::~BenchDatabase()
{
    m_fdm.reset();
    if (!m_pgDatabase.isEmpty()) adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
}
