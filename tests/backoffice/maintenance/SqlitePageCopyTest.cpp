#include "data/DbError.h"
#include "maintenance/SqliteConnection.h"
#include "maintenance/SqlitePageCopy.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

// One page copy serves the restore's swap (64 pages a step, waiting for other programs), the check
// of a backup's pages (256 a step) and a snapshot of a site (every page in one step).
namespace {
using namespace std::chrono_literals;

QStringList rowsOf(sqlite3* db)
{
    QStringList rows;
    SqliteStatement q(db, "SELECT name || ':' || hex(payload) FROM main.kept ORDER BY rowid");
    while (q.step() == SQLITE_ROW) rows << QString::fromStdString(q.text(0));
    return rows;
}

sqlite3_int64 pagesOf(sqlite3* db)
{
    SqliteStatement q(db, "PRAGMA main.page_count");
    return q.step() == SQLITE_ROW ? q.integer(0) : -1;
}

class SqlitePageCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(source.db() && target.db());
        ASSERT_TRUE(source.run("CREATE TABLE kept (name TEXT, payload BLOB);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120)"
                               " INSERT INTO kept SELECT 'from' || i, randomblob(900) FROM n;"));
        ASSERT_TRUE(target.run("CREATE TABLE kept (name TEXT, payload BLOB); INSERT INTO kept VALUES ('own', x'01');"));
        ASSERT_GT(pagesOf(source.db()), 30);
    }
    // Another program of the site writing into the target: it holds the target's write lock.
    std::unique_ptr<SqliteConnection> holdTheTarget() const
    {
        auto other = std::make_unique<SqliteConnection>(targetFile, false);
        EXPECT_TRUE(other->run("BEGIN IMMEDIATE"));
        return other;
    }
    // True when a program may write into the target: no copy holds it.
    bool targetFree() const
    {
        SqliteConnection other(targetFile, false);
        return other.run("BEGIN IMMEDIATE") && other.run("ROLLBACK");
    }

    QTemporaryDir work;
    QString targetFile = work.filePath(QStringLiteral("target.db"));
    SqliteConnection source{work.filePath(QStringLiteral("source.db")), false};
    SqliteConnection target{targetFile, false};
};

TEST_F(SqlitePageCopyTest, EveryPageIsCopiedInTheStepsAskedForWithTheWorkBetweenThem)
{
    const sqlite3_int64 pages = pagesOf(source.db());
    const QStringList sourceRows = rowsOf(source.db());
    struct Case {
        const char* name;
        int pagesPerStep;
        sqlite3_int64 between;
    };
    const Case cases[] = {
        {"whole, in one step", -1, 0},
        {"4 pages a step", 4, (pages + 3) / 4 - 1},
        {"as many pages a step as the file has", static_cast<int>(pages), 0},
        {"256 pages a step", 256, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(target.run("DELETE FROM kept; INSERT INTO kept VALUES ('own', x'01');"));
        sqlite3_int64 calls = 0;
        const QString error = CopySqlitePages(target.db(), source.db(), {.pagesPerStep = c.pagesPerStep, .betweenSteps = [&] { ++calls; }});
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_EQ(calls, c.between);
        EXPECT_EQ(rowsOf(target.db()), sourceRows);
        EXPECT_EQ(pagesOf(target.db()), pages);
        EXPECT_TRUE(targetFree());
    }
}

// The restore's stop and its failures between steps: the target is as it was and free for the
// site's programs, and what was thrown reaches the caller as it was.
TEST_F(SqlitePageCopyTest, WhatTheWorkBetweenStepsThrowsTakesTheCopyBack)
{
    const QStringList before = rowsOf(target.db());
    int calls = 0;
    try {
        CopySqlitePages(target.db(), source.db(), {.pagesPerStep = 4, .betweenSteps = [&] {
                                                       if (++calls == 3) throw DbError(QStringLiteral("磁盘空间不足"), QStringLiteral("database or disk is full"));
                                                   }});
        ADD_FAILURE() << "the copy went on past the failure";
    } catch (const DbError& e) {
        EXPECT_EQ(e.detail(), QStringLiteral("database or disk is full"));
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rowsOf(target.db()), before);
    EXPECT_TRUE(targetFree()) << "the copy's write transaction was left open";
    EXPECT_TRUE(CopySqlitePages(target.db(), source.db()).isEmpty()) << "the target takes a copy afterwards";
}

TEST_F(SqlitePageCopyTest, ACopyRefusedSaysWhyInSqlitesWordsAndChangesNothing)
{
    const QStringList before = rowsOf(target.db());
    EXPECT_FALSE(CopySqlitePages(target.db(), target.db()).isEmpty());
    {
        const auto other = holdTheTarget();
        for (const int mostBusyAnswers : {1, 3}) {
            SCOPED_TRACE(mostBusyAnswers);
            int answers = 0;
            EXPECT_EQ(CopySqlitePages(target.db(), source.db(),
                                      {.pagesPerStep = 4, .mostBusyAnswers = mostBusyAnswers, .busyWait = 20ms,
                                       .whenBusy = [&](int count) { answers = count; }}),
                      QStringLiteral("database is locked"));
            EXPECT_EQ(answers, mostBusyAnswers);
        }
        EXPECT_TRUE(other->run("ROLLBACK"));
    }
    EXPECT_EQ(rowsOf(target.db()), before);
}

// The swap waits for a program of the site that is writing, as many busy answers as it was told:
// one that finishes after a few of them is waited for.
TEST_F(SqlitePageCopyTest, ABusyTargetIsWaitedForAsManyTimesAsAsked)
{
    const auto other = holdTheTarget();
    int answers = 0;
    const QString error = CopySqlitePages(target.db(), source.db(), {.pagesPerStep = 64, .mostBusyAnswers = 100, .busyWait = 20ms,
                                                                     .whenBusy = [&](int count) {
                                                                         answers = count;
                                                                         if (count == 5) other->run("COMMIT");
                                                                     }});
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_EQ(answers, 5);
    EXPECT_EQ(rowsOf(target.db()), rowsOf(source.db()));
}
}  // namespace
