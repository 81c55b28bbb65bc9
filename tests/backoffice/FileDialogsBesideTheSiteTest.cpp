#include "BackOfficeFixture.h"
#include "dialogs/ExportGrid.h"
#include "dialogs/FileDialogs.h"
#include "login/SystemLog.h"
#include "maintenance/MaintenancePage.h"
#include "parameters/TFxtcssz.h"
#include "settings/BackOfficeDesk.h"
#include "support/SiteVisitor.h"
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

// Every file dialog of the programs, opened over the program folder that holds the live site and
// closed: the program keeps SQLite's locks on the site, so that another program closing it leaves
// the write-ahead log where it is and the program's next change lands in the site.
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
        // The programs start in their own folder, where the site is.
        m_startedIn = QDir::currentPath();
        QDir::setCurrent(exeDir());
    }
    void TearDown() override
    {
        if (!m_startedIn.isEmpty()) QDir::setCurrent(m_startedIn);
        m_rule.reset();
        BackOfficeTest::TearDown();
    }

    // Lists the site's folder in the dialog until every file of the site has its type, then
    // presses Esc. listed: the site's files were listed.
    ModalAction listTheSiteAndClose(bool* listed)
    {
        return [this, listed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->setDirectory(exeDir());
            auto* files = dialog->findChild<QFileSystemModel*>();
            ASSERT_NE(files, nullptr);
            // The files its filter leaves out are listed all the same, only not shown: shown
            // greyed, they can be asked for.
            files->setNameFilterDisables(true);
            const QString database = fdm->ADOCon().databaseName();
            const auto typed = [&] {
                for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    if (files->index(database + suffix, 2).data().toString().isEmpty()) return false;
                return true;
            };
            for (int waited = 0; waited < 5000 && !typed(); waited += 10) QTest::qWait(10);
            *listed = typed();
            QTest::keyClick(dialog, Qt::Key_Escape);
        };
    }

    QString m_startedIn;
    std::unique_ptr<QObject> m_rule;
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
        bool listed = false;
        AnswerModals({listTheSiteAndClose(&listed)});
        c.open(main->Desk());
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_TRUE(listed) << "the dialog did not list the site's files";
        EXPECT_TRUE(HoldsItsSqliteSite(*fdm, QStringLiteral("afterdialog%1").arg(++n)));
    }
}
