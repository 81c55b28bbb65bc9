/*
 * Drives the station settings window as an administrator and checks its effects in the Syd and
 * xtrz tables as well as on screen. One test runs one long story, so its steps depend on each
 * other: the station inserted first is the one selected, saved and then used for the slip name.
 * Answers to modal dialogs are queued with AnswerModals before the click that opens them, because
 * the click does not return until the dialogs are closed.
 */
#include "../SettingsWindowsFixture.h"
#include "stations/TFsydsz.h"
#include "stations/TFsydxx.h"

namespace {

class StationWindowTest : public SettingsWindowsTest {};
DB_TEST_SUITE(StationWindowTest);

TEST_P(StationWindowTest, StationWindowSavesATabAndGuardsTheDesigner)
{
    LogInAsAdmin();
    // Makes 0000 the program's own station. The yellow row must follow this code and not the
    // selection, which moves to 001 below.
    main->StationCode = QStringLiteral("0000");
    fdm->Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr, KF_dyjmc, KF_Paper) VALUES (?, ?, 0, ?, ?)"),
             {QStringLiteral("001"), QStringLiteral("前台一"), QStringLiteral("远方的打印机"), QStringLiteral("76")});
    TFsydsz window(main->Desk());
    window.show();
    // The two rows are 0000, which is there before the insert, and the 001 just added.
    ASSERT_EQ(window.DBGridEh2->rowCount(), 2);
    window.Reload(QStringLiteral("001"));
    EXPECT_EQ(window.OwnStationRow(), 0);
    EXPECT_EQ(window.DBGridEh2->item(0, 0)->background().color(), QColor(Qt::yellow));
    EXPECT_NE(window.DBGridEh2->item(1, 0)->background().color(), QColor(Qt::yellow));
    auto* printer = qobject_cast<QComboBox*>(window.Control(QStringLiteral("KF_dyjmc")));
    EXPECT_EQ(printer->currentText(), QStringLiteral("远方的打印机"));

    // Only this box is changed, so the save has to write the new flag and still leave the stored
    // printer name as it was.
    qobject_cast<QCheckBox*>(window.Control(QStringLiteral("Sy_BF_CS")))->setChecked(true);
    QString seen;
    AnswerModals({Tip(&seen)});
    window.SaveButton(StationTab::Rooms)->click();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT KF_dyjmc FROM Syd WHERE Sydbm = ?"), {QStringLiteral("001")}).toString(),
              QStringLiteral("远方的打印机"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Sy_BF_CS FROM Syd WHERE Sydbm = ?"), {QStringLiteral("001")}).toInt(), 1);
    // The save must not lose the selection, since the slip links below work with station 001.
    EXPECT_EQ(window.CurrentCode(), QStringLiteral("001"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(window.Control(QStringLiteral("Sy_BF_CS")))->isChecked());

    // A wrong code, then a cancel: no designer, no log.
    AnswerModals({On<TFxtyzm>([](TFxtyzm* ask) {
                      ask->RzEdit1->setText(QStringLiteral("00000000"));
                      ask->RzBitBtn1->click();
                  }),
                  Tip(&seen),
                  [](QWidget* modal) { static_cast<TFxtyzm*>(modal)->RzBitBtn2->click(); }});
    // One click uses three queued answers: the code dialog, the tip about the wrong code, then the
    // code dialog again, which is cancelled.
    window.Link(DesignerLink::RoomSlip)->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, QStringLiteral("安全码错误！！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = ?"), {QStringLiteral("DK")}).toInt(), 0);

    // The right code opens the room slip of the room paper.
    QString opened;
    AnswerModals({On<TFxtyzm>([](TFxtyzm* ask) {
                      // The code depends on the date, so it is computed here and cannot be a
                      // constant.
                      ask->RzEdit1->setText(DesignerAccessCode(QDate::currentDate()));
                      ask->RzBitBtn1->click();
                  }),
                  [&opened](QWidget* modal) {
                      opened = modal->findChild<QLabel*>(QStringLiteral("labname"))->text();
                      static_cast<QDialog*>(modal)->reject();
                  }});
    window.Link(DesignerLink::RoomSlip)->click();
    EXPECT_EQ(PendingModalActions(), 0);
    // The name ends in the KF_Paper value of station 001: 开房单 followed by 76.
    EXPECT_EQ(opened, QStringLiteral("开房单76"));
    EXPECT_EQ(LogRows(QStringLiteral("Admin进入设计器，验证码") + DesignerAccessCode(QDate::currentDate()),
                      QStringLiteral("DK")),
              1);

    // Adding stays open for the next station; the default one cannot be deleted.
    AnswerModals({On<TFsydxx>([](TFsydxx* detail) {
        EXPECT_EQ(detail->RzEdit1->text(), QStringLiteral("002"));
        detail->RzEdit4->setText(QStringLiteral("前台二"));
        detail->RzBitBtn3->click();
        EXPECT_EQ(detail->RzEdit1->text(), QStringLiteral("003"));
        EXPECT_TRUE(detail->RzEdit4->text().isEmpty());
        detail->RzBitBtn1->click();
    })});
    window.RzBitBtn2->click();
    // The rows are 0000, 001 and 002. Number 003 was only proposed by the dialog and not saved.
    EXPECT_EQ(window.DBGridEh2->rowCount(), 3);
    window.Reload(QStringLiteral("0000"));
    AnswerModals({Tip(&seen)});
    window.RzBitBtn9->click();
    EXPECT_EQ(seen, QStringLiteral("系统默认不能删除！"));
}
}  // namespace
