#include "app/SiteDatabase.h"
#include "data/Schema.h"
#include "schema/MoneyRangeChecks.h"
#include "support/DbFixture.h"
#include "support/MigrationsBefore.h"
#include "support/ProgressTurns.h"

// The upgrade of a large site at the program's start shows its progress, offers no "取消" (the
// program needs every migration) and lets the program's events run meanwhile: before each
// migration, and on SQLite also within their statements (counted, whatever the machine's speed).
namespace {
class UpgradeProgressTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
};
DB_TEST_SUITE(UpgradeProgressTest);

TEST_P(UpgradeProgressTest, ALargeSitesUpgradeShowsItsProgress)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, MigrationsBefore(MoneyRangeChecksVersion), &error)) << error.toStdString();
    fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xmbm, xssl, xfje) "
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                            "SELECT 'L' || i, 'T' || (i % 500), 'X' || (i % 97), 1, i % 300 FROM n"));
    fdm->Disconnect();

    ProgressTurns turns;
    bool cancelOffered = false;
    int turnsWithinAStatement = 0;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* box = ShownProgress();
        if (!box) return;
        if (auto* cancel = box->findChild<QWidget*>(QStringLiteral("ProgressCancel")); cancel && cancel->isVisible())
            cancelOffered = true;
        if (StatementRunning(*fdm)) ++turnsWithinAStatement;
    });
    watcher.start();
    const SiteOpenResult opened = OpenSiteDatabase(*fdm, settings(), {});
    ASSERT_TRUE(opened.ready()) << opened.message.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());
    EXPECT_EQ(fdm->Scalar("SELECT count(*) FROM TLbxf").toInt(), 300000);
    EXPECT_EQ(turns.Stages(), QStringList{UpgradingText});
    EXPECT_FALSE(cancelOffered);
    EXPECT_FALSE(ProgressShown());
    // The bar shows each migration's figure before it runs.
    EXPECT_EQ(turns.BarValues(UpgradingText), LatestSchemaVersion() - MoneyRangeChecksVersion + 1)
        << "the events ran not before every migration";
    if (kind() == DbKind::Sqlite) EXPECT_GT(turnsWithinAStatement, 0) << "the events ran not within the statements";
}

// A site already up to date opens without a progress window.
TEST_P(UpgradeProgressTest, AnUpToDateSiteShowsNoProgress)
{
    QString error;
    ASSERT_TRUE(PrepareSchema(*fdm, &error)) << error.toStdString();
    fdm->Disconnect();
    bool shown = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] { shown = shown || ProgressShown(); });
    watcher.start();
    ASSERT_TRUE(OpenSiteDatabase(*fdm, settings(), {}).ready());
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}
}  // namespace
