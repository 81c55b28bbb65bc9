#pragma once
#include "data/Fdm.h"
#include "support/QtPrint.h"
#include "support/TestPostgres.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Each test gets a database of its own, on SQLite (a file in a fresh folder that also holds
// System.ini) and on PostgreSQL (a new database dropped afterwards). The same test body
// runs on both backends.
class DbTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Override to get a connected data module with no tables at all.
    virtual bool withSchema() const { return true; }

    DbKind kind() const { return GetParam(); }
    DbSettings settings() const { return m_settings; }
    // A second data module on the same database, like a second station.
    std::unique_ptr<TFdm> openSecond();
    QString exeDir() const { return m_dir.path() + u'/'; }
    // The server's wall clock now, by the station's own clock: what ServerNow should read. SQLite
    // runs in the station; PostgreSQL speaks its session's zone, which may differ from the station's.
    QDateTime serverClock();

    QTemporaryDir m_dir;
    DbSettings m_settings;
    std::unique_ptr<TFdm> fdm;

private:
    QString m_pgDatabase;
};

std::string BackendName(const ::testing::TestParamInfo<DbKind>& info);

#define DB_TEST_SUITE(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), \
                             BackendName)
