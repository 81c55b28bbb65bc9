#include "data/Fdm.h"
#include "slips/SlipOutput.h"
#include "support/DbFixture.h"
#include "support/SiteFolderDialogs.h"
#include "support/SiteVisitor.h"
#include "support/SqliteLocks.h"

// The print dialog the programs make reads nothing of the files its box for the file to print to
// lists, by itself, where no rule is installed (a test, a tool): over the site's folder, the
// program keeps its locks on the site.
namespace {
class PrintDialogTest : public DbTest {};
INSTANTIATE_TEST_SUITE_P(Db, PrintDialogTest, ::testing::Values(DbKind::Sqlite), BackendName);

TEST_P(PrintDialogTest, ThePrintDialogOverTheSitesFolderLeavesTheProgramHoldingTheSite)
{
    const QString database = fdm->ADOCon().databaseName();
    const InTheSitesFolder there(database);
    const SqliteLocks held = SqliteLocksHeld(database);
    ASSERT_GT(held.sharedMemory, 0);
    SiteFolderListing listing;
    AnswerModals({ListTheSiteFolderAndClose(database, &listing)});
    QtSlipOutput().Send({QStringLiteral("结帐单"), QStringLiteral("<p>结账单 A01</p>"), PaperWidth::Mm80}, {QString(), true, 1, false});
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(listing.dialogs, QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_TRUE(listing.unlisted.isEmpty());
    EXPECT_EQ(SqliteLocksHeld(database), held);
    EXPECT_TRUE(HoldsItsSqliteSite(*fdm, QStringLiteral("afterprintdialog")));
}
}  // namespace
