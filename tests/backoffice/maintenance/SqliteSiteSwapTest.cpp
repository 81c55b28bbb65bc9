#include "../SettingsFixture.h"
#include "data/SqliteHandle.h"
#include "maintenance/BackupPages.h"
#include "maintenance/SiteLogWriteBehind.h"
#include "maintenance/SiteRestore.h"
#include "maintenance/SqliteConnection.h"
#include "maintenance/SqliteSiteSwap.h"
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <mutex>

// The swap of a restored SQLite site shows its stage, with 取消, before its last step: an operator
// who presses 取消 as the stage shows finds the site as it was, however few pages there are and
// however late the checks beside end.
namespace {
// An operator who presses 取消 the moment the copy's stage shows, while 取消 is offered.
class StopAsTheCopyShows final : public WorkProgress {
public:
    void Show(const QString& what, qint64, qint64) override
    {
        if (what == RestoreReplacingText && m_stoppable) m_pressed = true;
    }
    bool StopAsked() override { return m_pressed && m_stoppable; }
    void NoLongerStoppable() override { m_stoppable = false; }
    bool Pressed() const { return m_pressed; }

private:
    bool m_stoppable = true;
    bool m_pressed = false;
};

class SqliteSiteSwapTest : public SettingsTest {};
INSTANTIATE_TEST_SUITE_P(Db, SqliteSiteSwapTest, ::testing::Values(DbKind::Sqlite), [](const auto&) { return std::string("SQLite"); });
}  // namespace

// Pages fewer than one step: the copy's stage would otherwise show first once its last step is taken.
TEST_P(SqliteSiteSwapTest, AStopAskedAsTheCopysStageShowsLeavesTheSiteAsItWas)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const char* schema = "CREATE TABLE kept (name TEXT); INSERT INTO kept VALUES ('restored');";
    const QString file = work.filePath(QStringLiteral("restored.db"));
    {
        SqliteConnection pages(file, false);
        ASSERT_TRUE(pages.run(schema));
    }
    SqliteConnection reference(work.filePath(QStringLiteral("reference.db")), false);
    ASSERT_TRUE(reference.run("CREATE TABLE kept (name TEXT);"));
    SqliteConnection source(ReadOnlySqliteUri(file), true);
    auto check = BackupPagesCheck::Start(reference.db(), file);
    ASSERT_TRUE(check && source.db());
    const int membersTable = Count(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'hy'"));
    ASSERT_EQ(membersTable, 1);

    StopAsTheCopyShows operatorAtTheTill;
    ChecksBar bar(operatorAtTheTill, *check);
    PendingChecks pending{*check, bar};
    SwapResult swapped;
    {
        SiteLogWriteBehind logBehind(*fdm);
        swapped = SwapInSqliteSite(*fdm, source.db(), operatorAtTheTill, &pending, {}, logBehind);
    }
    EXPECT_TRUE(operatorAtTheTill.Pressed()) << "the copy's stage showed first when 取消 was no longer heard";
    EXPECT_FALSE(swapped.checksFailed);
    EXPECT_EQ(swapped.error, QStringLiteral("stopped by the operator"));
    auto fresh = openSecond();
    EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'hy'").toInt(), 1);
    EXPECT_FALSE(fresh->Scalar("SELECT 1 FROM sqlite_master WHERE name = 'kept'").isValid());
}

// Checks that end only once the copy stands before its last step, and fail there (their own check
// of the table, on the checking threads, waits for that moment): the copy waits for their verdict
// before that step and is taken back whole.
TEST_P(SqliteSiteSwapTest, PagesWhoseChecksFailJustBeforeTheCopysLastStepNeverReachTheSite)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString file = work.filePath(QStringLiteral("restored.db"));
    {
        SqliteConnection pages(file, false);
        ASSERT_TRUE(pages.run("CREATE TABLE kept (name TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 200) INSERT INTO kept SELECT printf('%.3000c', 'x') FROM n;"));
    }
    SqliteConnection reference(work.filePath(QStringLiteral("reference.db")), false);
    ASSERT_TRUE(reference.run("CREATE TABLE kept (name TEXT);"));
    SqliteConnection source(ReadOnlySqliteUri(file), true);
    ASSERT_TRUE(source.db());
    SqliteStatement pageCount(source.db(), "PRAGMA page_count");
    ASSERT_EQ(pageCount.step(), SQLITE_ROW);
    const int steps = int((pageCount.integer(0) + SwapPagesPerStep - 1) / SwapPagesPerStep);
    ASSERT_GE(steps, 3) << "the copy takes steps before its last";

    std::mutex mutex;
    std::condition_variable changed;
    bool atTheLastStep = false;
    auto check = BackupPagesCheck::Start(reference.db(), file, [&](sqlite3*, const std::string&) {
        std::unique_lock lock(mutex);
        // Bounded only so that a copy that never gets there ends the test.
        changed.wait_for(lock, std::chrono::minutes(2), [&] { return atTheLastStep; });
        return false;
    });
    ASSERT_TRUE(check);
    int stepsTaken = 0;
    // Between the steps, on the copy's thread: after the last but one, the last step comes next.
    const auto betweenSteps = [&] {
        if (++stepsTaken < steps - 1) return;
        std::lock_guard lock(mutex);
        atTheLastStep = true;
        changed.notify_all();
    };

    NoProgress nobody;
    ChecksBar bar(nobody, *check);
    PendingChecks pending{*check, bar};
    SwapResult swapped;
    {
        SiteLogWriteBehind logBehind(*fdm);
        swapped = SwapInSqliteSite(*fdm, source.db(), nobody, &pending, betweenSteps, logBehind);
    }
    EXPECT_TRUE(atTheLastStep);
    EXPECT_TRUE(swapped.checksFailed);
    auto fresh = openSecond();
    EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'hy'").toInt(), 1);
    EXPECT_FALSE(fresh->Scalar("SELECT 1 FROM sqlite_master WHERE name = 'kept'").isValid()) << "the failed pages came in";
}
