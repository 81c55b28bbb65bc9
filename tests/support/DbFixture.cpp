/*
 * Gives each test body a database of its own and takes it away again. SetUp settles the settings,
 * writes them to System.ini in the test's folder and then makes the data module from that folder;
 * openSecond starts from the same folder, so both work on one database.
 */
#include "support/DbFixture.h"
#include "data/Schema.h"
#include <QTimeZone>

std::string BackendName(const ::testing::TestParamInfo<DbKind>& info)
{
    return info.param == DbKind::Sqlite ? "SQLite" : "PostgreSQL";
}

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_settings = DbSettings();
    m_settings.kind = kind();
    if (kind() == DbKind::Postgres) {
        if (!TestPostgres::configured()) {
            // On CI a missing server fails the test, so that the PostgreSQL half cannot drop out
            // unnoticed.
            if (qEnvironmentVariableIsSet("CI")) FAIL() << "PostgreSQL for the tests is not configured (QOL_TEST_PG_HOST)";
            GTEST_SKIP() << "no test PostgreSQL (set QOL_TEST_PG_HOST, as .ci/run does)";
        }
        QString error;
        m_pgDatabase = TestPostgres::createDatabase(QStringLiteral("t_"), &error);
        ASSERT_FALSE(m_pgDatabase.isEmpty()) << error.toStdString();
        m_settings = TestPostgres::settings(m_pgDatabase);
    } else {
        m_settings.database = QStringLiteral("test.db");
    }
    {
        SystemIni ini(exeDir() + QStringLiteral("System.ini"));
        m_settings.write(ini);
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

QDateTime DbTest::serverClock()
{
    if (kind() == DbKind::Sqlite) return QDateTime::currentDateTime();
    const QTimeZone zone(fdm->Scalar(QStringLiteral("SELECT current_setting('TimeZone')")).toString().toUtf8());
    if (!zone.isValid()) return {};
    const QDateTime there = QDateTime::currentDateTimeUtc().toTimeZone(zone);
    // Keeps the date and time read there but drops the zone: 10:00 UTC on a server at UTC+2 comes
    // back as a plain local 12:00.
    return QDateTime(there.date(), there.time());
}

void DbTest::TearDown()
{
    // The connection goes first: PostgreSQL refuses to drop a database that still has sessions.
    fdm.reset();
    if (!m_pgDatabase.isEmpty()) TestPostgres::dropDatabase(m_pgDatabase);
}
