#include "BackOfficeFixture.h"
#include "dialogs/ExportGrid.h"
#include "dialogs/FileDialogs.h"
#include "login/SystemLog.h"
#include "maintenance/MaintenancePage.h"
#include "parameters/TFxtcssz.h"
#include "settings/BackOfficeDesk.h"
#include "slips/SlipOutput.h"
#include "support/SiteFolderDialogs.h"
#include "support/SiteVisitor.h"
#include "support/SqliteLocks.h"
#include <QFileDialog>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>
#include <memory>

// Every dialog of the programs that lists files, opened over the program folder that holds the
// live site and closed: the program keeps SQLite's locks on the site, so that another program
// closing it leaves the write-ahead log where it is and the program's next change lands in the site.
namespace {
class FileDialogsBesideTheSiteTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LogInAsAdmin();
        // As every program does at its start.
        m_rule.reset(InstallFileDialogRule());
        m_folder = std::make_unique<InTheSitesFolder>(fdm->ADOCon().databaseName());
    }
    void TearDown() override
    {
        m_folder.reset();
        m_rule.reset();
        BackOfficeTest::TearDown();
    }

    std::unique_ptr<QObject> m_rule;
    std::unique_ptr<InTheSitesFolder> m_folder;
};

struct FileDialogCase {
    const char* name;
    std::function<void(const BackOfficeDesk&)> open;
};

void openOnMaintenancePage(const BackOfficeDesk& desk, QPushButton* MaintenancePage::*button)
{
    TFxtcssz window(desk);
    window.show();
    auto* page = window.findChild<MaintenancePage*>();
    ASSERT_NE(page, nullptr);
    (page->*button)->click();
}

const FileDialogCase FileDialogs[] = {
    {"the restore's file (系统数据维护, 选择)", [](const BackOfficeDesk& desk) { openOnMaintenancePage(desk, &MaintenancePage::RzBitBtn17); }},
    {"the backup's folder (系统数据维护, 选择)", [](const BackOfficeDesk& desk) { openOnMaintenancePage(desk, &MaintenancePage::RzBitBtn10); }},
    {"an export of a grid (导出)",
     [](const BackOfficeDesk&) {
         QTableView grid;
         QStandardItemModel rows(0, 1);
         rows.appendRow(new QStandardItem(QStringLiteral("A01")));
         grid.setModel(&rows);
         ExportGrid(&grid, 0);
     }},
    // As the print dialog asks for the file to print to, and the print preview for its PDF file
    // when no printer is installed.
    {"one Qt makes itself (打印到文件)",
     [](const BackOfficeDesk&) { QFileDialog::getSaveFileName(nullptr, QStringLiteral("Print To File ..."), QStringLiteral("print.pdf")); }},
    // The print dialog's 输出文件 holding the site's file as the operator pressed its "...".
    {"one Qt makes itself on the site's file (打印到文件)",
     [](const BackOfficeDesk& desk) {
         QFileDialog::getSaveFileName(nullptr, QStringLiteral("Print To File ..."), desk.fdm.ADOCon().databaseName());
     }},
    // A report printed where the station names no printer (交班历史查询, 打印).
    {"the print dialog (打印)",
     [](const BackOfficeDesk&) { QtSlipOutput().Send({QStringLiteral("交班报表"), QStringLiteral("<p>交班</p>"), PaperWidth::Plain}, {QString(), true, 1, false}); }},
    // A report previewed where the station asks for it; the preview's print and page setup are
    // dialogs Qt makes itself.
    {"the print preview, its print dialog and its page setup (预览)",
     [](const BackOfficeDesk&) { QtSlipOutput().Send({QStringLiteral("交班报表"), QStringLiteral("<p>交班</p>"), PaperWidth::Plain}, {QString(), false, 1, true}); }},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Db, FileDialogsBesideTheSiteTest, ::testing::Values(DbKind::Sqlite), BackendName);

TEST_P(FileDialogsBesideTheSiteTest, AFileDialogOverTheSitesFolderLeavesTheProgramHoldingTheSite)
{
    int n = 0;
    for (const FileDialogCase& c : FileDialogs) {
        SCOPED_TRACE(c.name);
        // Each dialog on a connection that holds every lock it should.
        ASSERT_TRUE(fdm->ConnectWith(settings()));
        WriteSystemLog(*fdm, QStringLiteral("Admin"), QStringLiteral("before"), QStringLiteral("TC"));
        const QString database = fdm->ADOCon().databaseName();
        const SqliteLocks held = SqliteLocksHeld(database);
        ASSERT_GT(held.database, 0);
        ASSERT_GT(held.sharedMemory, 0);
        SiteFolderListing listing;
        AnswerModals({ListTheSiteFolderAndClose(database, &listing)});
        c.open(main->Desk());
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_TRUE(listing.unlisted.isEmpty()) << "did not list the site's files: " << listing.unlisted.join(u' ').toStdString();
        EXPECT_EQ(SqliteLocksHeld(database), held) << listing.dialogs.join(u' ').toStdString();
        EXPECT_TRUE(HoldsItsSqliteSite(*fdm, QStringLiteral("afterdialog%1").arg(++n)));
    }
}
