/*
 * Guards against a printer being stored that nobody picked. A combo box filled with printers could
 * easily show its first entry for a station that has none, and saving the tab would then write it.
 * The test saves both printer tabs untouched, then chooses a printer and removes it again, reading
 * the Syd row after each stage.
 */
#include "../BackOfficeFixture.h"
#include "stations/TFsydsz.h"
#include <QComboBox>
#include <QPushButton>

// A station's printer is only what was chosen for it.
namespace {
class StationPrinterTest : public BackOfficeTest {};
DB_TEST_SUITE(StationPrinterTest);

TEST_P(StationPrinterTest, SavingATabKeepsAStationWithoutPrinterWithout)
{
    LogInAsAdmin();
    fdm->Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr, sy_dyjmc, KF_dyjmc) VALUES ('001', ?, 0, '', '')"),
             {QStringLiteral("前台一")});
    TFsydsz window(main->Desk());
    // Fixed names replace the printers of the machine the test runs on.
    window.UsePrinters({QStringLiteral("办公室打印机"), QStringLiteral("前台打印机")});
    window.Reload(QStringLiteral("001"));
    for (const char* column : {"sy_dyjmc", "KF_dyjmc"})
        EXPECT_TRUE(qobject_cast<QComboBox*>(window.Control(QString::fromLatin1(column)))->currentText().isEmpty()) << column;

    for (StationTab tab : {StationTab::Receipt, StationTab::Rooms}) {
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
        window.SaveButton(tab)->click();
    }
    EXPECT_EQ(PendingModalActions(), 0);
    // The joined text is empty only if both columns are empty or NULL.
    EXPECT_EQ(fdm->Scalar("SELECT COALESCE(sy_dyjmc, '') || COALESCE(KF_dyjmc, '') FROM Syd WHERE Sydbm = '001'").toString(),
              QString());

    // A printer chosen is stored, and can be taken away again.
    auto* receipt = qobject_cast<QComboBox*>(window.Control(QStringLiteral("sy_dyjmc")));
    receipt->setCurrentText(QStringLiteral("前台打印机"));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    window.SaveButton(StationTab::Receipt)->click();
    EXPECT_EQ(fdm->Scalar("SELECT sy_dyjmc FROM Syd WHERE Sydbm = '001'").toString().trimmed(), QStringLiteral("前台打印机"));
    // Fetched again after the save, so the test does not depend on the old control still being in
    // use.
    receipt = qobject_cast<QComboBox*>(window.Control(QStringLiteral("sy_dyjmc")));
    // Index 0 is the empty choice, ahead of the printers.
    receipt->setCurrentIndex(0);
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    window.SaveButton(StationTab::Receipt)->click();
    EXPECT_EQ(fdm->Scalar("SELECT COALESCE(sy_dyjmc, '') FROM Syd WHERE Sydbm = '001'").toString().trimmed(), QString());
}
}  // namespace
