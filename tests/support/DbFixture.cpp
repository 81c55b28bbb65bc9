#include "support/DbFixture.h"
#include "data/Schema.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

bool TestPostgres::configured() { return qEnvironmentVariableIsSet("QOL_TEST_PG_HOST"); }

DbSettings TestPostgres::adminSettings()
{
    DbSettings s;
    s.kind = DbKind::Postgres;
    s.server = qEnvironmentVariable("QOL_TEST_PG_HOST");
    s.port = qEnvironmentVariable("QOL_TEST_PG_PORT", "5432").toInt();
    s.user = qEnvironmentVariable("QOL_TEST_PG_USER", "postgres");
    s.password = qEnvironmentVariable("QOL_TEST_PG_PASSWORD");
    s.database = QStringLiteral("postgres");
    return s;
}

std::string BackendName(const ::testing::TestParamInfo<DbKind>& info)
{
    return info.param == DbKind::Sqlite ? "SQLite" : "PostgreSQL";
}

namespace {
bool adminExec(const QString& sql, QString* error)
{
    const DbSettings a = TestPostgres::adminSettings();
    const QString name = QStringLiteral("test-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(a.server);
        db.setPort(a.port);
        db.setUserName(a.user);
        db.setPassword(a.password);
        db.setDatabaseName(a.database);
        if (!db.isOpen() && !db.open()) {
            *error = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok) *error = q.lastError().text();
    }
    return ok;
}
}  // namespace

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_settings = DbSettings();
    m_settings.kind = kind();
    if (kind() == DbKind::Postgres) {
        if (!TestPostgres::configured()) {
            if (qEnvironmentVariableIsSet("CI")) FAIL() << "PostgreSQL for the tests is not configured (QOL_TEST_PG_HOST)";
            GTEST_SKIP() << "no test PostgreSQL (set QOL_TEST_PG_HOST, as .ci/run does)";
        }
        m_pgDatabase = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        QString error;
        ASSERT_TRUE(adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pgDatabase), &error))
            << error.toStdString();
        m_settings = TestPostgres::adminSettings();
        m_settings.database = m_pgDatabase;
    } else {
        m_settings.database = QStringLiteral("test.db");
    }
    {
        SystemIni ini(exeDir() + QStringLiteral("System.ini"));
        m_settings.write(ini);
        ini.writeString(QStringLiteral("DbUser"), m_settings.user);
        ini.flush();
    }
    fdm = std::make_unique<TFdm>(exeDir());
    ASSERT_TRUE(fdm->Connect()) << fdm->LastError().toStdString();
    if (withSchema()) {
        QString error;
        ASSERT_TRUE(PrepareSchema(*fdm, &error)) << error.toStdString();
    }
}

std::unique_ptr<TFdm> DbTest::openSecond()
{
    auto second = std::make_unique<TFdm>(exeDir());
    EXPECT_TRUE(second->Connect()) << second->LastError().toStdString();
    return second;
}

void DbTest::TearDown()
{
    fdm.reset();
    if (!m_pgDatabase.isEmpty()) {
        QString error;
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase), &error);
    }
}
