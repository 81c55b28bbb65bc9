#include "../SettingsFixture.h"
#include "data/SqliteHandle.h"
#include "maintenance/BackupPages.h"
#include "maintenance/SiteLogWriteBehind.h"
#include "maintenance/SiteRestore.h"
#include "maintenance/SqliteConnection.h"
#include "maintenance/SqliteSiteSwap.h"
#include <QTemporaryDir>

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
