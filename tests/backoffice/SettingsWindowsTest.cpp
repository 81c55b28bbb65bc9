#include "BackOfficeFixture.h"
#include "dialogs/TFWxts.h"
#include "operators/TFczysz.h"
#include "operators/TFczyxx.h"
#include "parameters/TFxtcssz.h"
#include "remarks/TFxtsmsz.h"
#include "stations/TFsydsz.h"
#include "stations/TFsydxx.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

class SettingsWindowsTest : public BackOfficeTest {
protected:
    void LogIn(const QString& code, const QStringList& rights)
    {
        if (code != u"Admin") AddOperator(*fdm, code, QString(), rights);
        main->OperatorCode = code;
        ASSERT_TRUE(main->LoadOperatorRights(code));
    }
    // Notes the tip's text and closes it.
    static ModalAction Tip(QString* seen) { return ClickButton(QStringLiteral("SpeedButton1"), seen); }
    template <typename Dialog>
    static ModalAction On(std::function<void(Dialog*)> work)
    {
        return [work](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
            work(dialog);
        };
    }
};
DB_TEST_SUITE(SettingsWindowsTest);

TEST_P(SettingsWindowsTest, ButtonsAndTabsFollowTheRights)
{
    struct Case {
        const char* code;
        QStringList rights;
        bool operators, stations, remarks;
        QList<bool> parameterTabs;
    };
    const QList<Case> cases{
        {"Admin", {}, true, true, true, {true, true, true, true}},
        {"0001", {QStringLiteral("xtwh"), QStringLiteral("xtcssz")}, false, false, false, {true, true, false, true}},
        {"0002", {QStringLiteral("xtwh"), QStringLiteral("xtcsh"), QStringLiteral("yhsz")}, true, false, false,
         {false, false, true, false}},
        {"0003", {QStringLiteral("sydsz"), QStringLiteral("smsz")}, false, true, true, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LogIn(QString::fromUtf8(c.code), c.rights);
        TFczysz operators(main->Desk());
        EXPECT_EQ(operators.RzBitBtn3->isEnabled(), c.operators);
        EXPECT_EQ(operators.RzBitBtn9->isEnabled(), c.operators);
        EXPECT_EQ(operators.RzBitBtn7->isEnabled(), c.operators);
        TFsydsz stations(main->Desk());
        EXPECT_EQ(stations.RzBitBtn2->isEnabled(), c.stations);
        EXPECT_EQ(stations.SaveButton(StationTab::Rooms)->isEnabled(), c.stations);
        TFxtsmsz remarks(main->Desk());
        EXPECT_EQ(remarks.RzBitBtn1->isEnabled(), c.remarks);
        TFxtcssz parameters(main->Desk());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(parameters.RzPageControl1->isTabVisible(i), c.parameterTabs[i]) << i;
    }
}

TEST_P(SettingsWindowsTest, OperatorWindowAddsEditsAndDeletes)
{
    LogIn(QStringLiteral("Admin"), {});
    QString seen;
    TFczysz window(main->Desk());
    window.show();
    AnswerModals({On<TFczyxx>([](TFczyxx* editor) {
        EXPECT_TRUE(editor->RzEdit1->isEnabled());
        editor->RzEdit1->setText(QStringLiteral("0001"));
        editor->RzEdit2->setText(QStringLiteral("王五"));
        editor->Box(QStringLiteral("yhsz"))->setChecked(true);
        editor->RzBitBtn2->click();
    })});
    window.RzBitBtn3->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(window.CurrentCode(), QStringLiteral("0001"));
    EXPECT_TRUE(window.Box(QStringLiteral("yhsz"))->isChecked());
    EXPECT_FALSE(window.Box(QStringLiteral("zjxf"))->isChecked());
    EXPECT_EQ(window.Box(QStringLiteral("hy_czd"))->text(), QStringLiteral("充值单查询"));
    EXPECT_EQ(window.Box(QStringLiteral("hyphtj"))->text(), QStringLiteral("会员排行统计"));

    // The editor shows the saved boxes again, with the code locked.
    AnswerModals({On<TFczyxx>([](TFczyxx* editor) {
        EXPECT_FALSE(editor->RzEdit1->isEnabled());
        EXPECT_EQ(editor->RzEdit2->text(), QStringLiteral("王五"));
        EXPECT_TRUE(editor->Box(QStringLiteral("yhsz"))->isChecked());
        EXPECT_FALSE(editor->Box(QStringLiteral("smsz"))->isChecked());
        editor->RzBitBtn1->click();
    })});
    window.RzBitBtn6->click();
    EXPECT_EQ(PendingModalActions(), 0);

    // Admin can be neither edited nor deleted.
    window.Reload(QStringLiteral("Admin"));
    AnswerModals({Tip(&seen)});
    window.RzBitBtn6->click();
    EXPECT_EQ(seen, QStringLiteral("系统默认不能进行修改！"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    window.RzBitBtn9->click();
    EXPECT_EQ(seen, QStringLiteral("系统默认不能进行删除！"));

    window.Reload(QStringLiteral("0001"));
    AnswerModals({ClickButton(QStringLiteral("Yes"), &seen)});
    window.RzBitBtn9->click();
    EXPECT_EQ(seen, QStringLiteral("真的要删除吗？"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM Users WHERE user_bh = ?"), {QStringLiteral("0001")}).toInt(), 0);
    EXPECT_EQ(window.DBGridEh1->rowCount(), 1);
}

TEST_P(SettingsWindowsTest, StationWindowSavesATabAndGuardsTheDesigner)
{
    LogIn(QStringLiteral("Admin"), {});
    main->StationCode = QStringLiteral("0000");
    fdm->Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr, KF_dyjmc, KF_Paper) VALUES (?, ?, 0, ?, ?)"),
             {QStringLiteral("001"), QStringLiteral("前台一"), QStringLiteral("远方的打印机"), QStringLiteral("76")});
    TFsydsz window(main->Desk());
    window.show();
    ASSERT_EQ(window.DBGridEh2->rowCount(), 2);
    window.Reload(QStringLiteral("001"));
    EXPECT_EQ(window.OwnStationRow(), 0);
    EXPECT_EQ(window.DBGridEh2->item(0, 0)->background().color(), QColor(Qt::yellow));
    EXPECT_NE(window.DBGridEh2->item(1, 0)->background().color(), QColor(Qt::yellow));
    auto* printer = qobject_cast<QComboBox*>(window.Control(QStringLiteral("KF_dyjmc")));
    EXPECT_EQ(printer->currentText(), QStringLiteral("远方的打印机"));

    qobject_cast<QCheckBox*>(window.Control(QStringLiteral("Sy_BF_CS")))->setChecked(true);
    QString seen;
    AnswerModals({Tip(&seen)});
    window.SaveButton(StationTab::Rooms)->click();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT KF_dyjmc FROM Syd WHERE Sydbm = ?"), {QStringLiteral("001")}).toString(),
              QStringLiteral("远方的打印机"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Sy_BF_CS FROM Syd WHERE Sydbm = ?"), {QStringLiteral("001")}).toInt(), 1);
    EXPECT_EQ(window.CurrentCode(), QStringLiteral("001"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(window.Control(QStringLiteral("Sy_BF_CS")))->isChecked());

    // A wrong code, then a cancel: no designer, no log.
    AnswerModals({On<TFxtyzm>([](TFxtyzm* ask) {
                      ask->RzEdit1->setText(QStringLiteral("00000000"));
                      ask->RzBitBtn1->click();
                  }),
                  Tip(&seen),
                  [](QWidget* modal) { static_cast<TFxtyzm*>(modal)->RzBitBtn2->click(); }});
    window.Link(DesignerLink::RoomSlip)->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, QStringLiteral("安全码错误！！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = ?"), {QStringLiteral("DK")}).toInt(), 0);

    // The right code opens the room slip of the room paper.
    QString opened;
    AnswerModals({On<TFxtyzm>([](TFxtyzm* ask) {
                      ask->RzEdit1->setText(DesignerAccessCode(QDate::currentDate()));
                      ask->RzBitBtn1->click();
                  }),
                  [&opened](QWidget* modal) {
                      opened = modal->findChild<QLabel*>(QStringLiteral("labname"))->text();
                      static_cast<QDialog*>(modal)->reject();
                  }});
    window.Link(DesignerLink::RoomSlip)->click();
    EXPECT_EQ(PendingModalActions(), 0);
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
    EXPECT_EQ(window.DBGridEh2->rowCount(), 3);
    window.Reload(QStringLiteral("0000"));
    AnswerModals({Tip(&seen)});
    window.RzBitBtn9->click();
    EXPECT_EQ(seen, QStringLiteral("系统默认不能删除！"));
}

TEST_P(SettingsWindowsTest, ParameterWindowShowsAndSaves)
{
    LogIn(QStringLiteral("Admin"), {});
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue, Bitvalue, Bitvalue1) VALUES (?, 10, 1, 0)"),
             {QStringLiteral("RF003")});
    TFxtcssz window(main->Desk());
    window.show();
    EXPECT_EQ(window.RzComboBox2->currentText(), QStringLiteral("COM10"));
    EXPECT_TRUE(window.RzCheckBox1->isChecked());  // HYKH
    EXPECT_TRUE(window.RzRadioButton2->isChecked());
    EXPECT_EQ(window.RzSpinEdit5->value(), 10);

    // Exclusive rounding boxes; other boxes leave them alone.
    window.RzCheckBox27->setChecked(true);
    window.RzCheckBox29->setChecked(true);
    EXPECT_FALSE(window.RzCheckBox27->isChecked());
    window.RzCheckBox6->setChecked(true);
    window.RzCheckBox7->setChecked(true);
    EXPECT_FALSE(window.RzCheckBox6->isChecked());
    window.RzCheckBox32->setChecked(true);
    window.RzCheckBox43->setChecked(true);
    EXPECT_TRUE(window.RzCheckBox29->isChecked() && window.RzCheckBox7->isChecked());
    window.RzCheckBox7->setChecked(false);
    EXPECT_FALSE(window.RzCheckBox6->isChecked());

    QString seen;
    AnswerModals({Tip(&seen)});
    window.RzBitBtn2->click();
    EXPECT_EQ(seen, QStringLiteral("保存成功,请重新启动前台软件！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Zmvalue || '/' || Zmvalue1 FROM xtcs WHERE code = ?"),
                          {QStringLiteral("JZYSJE")})
                  .toString(),
              QStringLiteral("+/0.00"));

    window.RzComboBox2->setCurrentIndex(2);
    AnswerModals({Tip(&seen)});
    window.RzBitBtn5->click();
    EXPECT_EQ(seen, QStringLiteral("保存成功！"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Intvalue FROM xtcs WHERE code = ?"), {QStringLiteral("RF003")}).toInt(), 3);
}

TEST_P(SettingsWindowsTest, RemarkWindowAddsPerCategory)
{
    LogIn(QStringLiteral("Admin"), {});
    TFxtsmsz window(main->Desk());
    window.show();
    ASSERT_GT(window.RzTreeView1->topLevelItemCount(), 2);
    window.RzTreeView1->setCurrentItem(window.RzTreeView1->topLevelItem(0));
    EXPECT_EQ(window.SelectedCategory(), QStringLiteral("0"));
    QString seen;
    AnswerModals({On<TFbzsm>([&seen](TFbzsm* dialog) {
        EXPECT_EQ(dialog->CategoryCode(), QStringLiteral("0"));
        dialog->RzMemo1->setPlainText(QStringLiteral("贵宾"));
        dialog->RzBitBtn1->click();
        EXPECT_TRUE(dialog->RzMemo1->toPlainText().isEmpty());  // stays open for the next one
        dialog->RzMemo1->setPlainText(QStringLiteral("熟客"));
        dialog->RzBitBtn1->click();
        dialog->RzBitBtn2->click();
    })});
    window.RzBitBtn1->click();
    EXPECT_EQ(PendingModalActions(), 0);
    ASSERT_EQ(window.DBGridEh1->rowCount(), 2);
    EXPECT_EQ(window.DBGridEh1->item(0, 0)->text(), QStringLiteral("贵宾"));

    // The unchanged text is refused; the dialog stays open until closed.
    AnswerModals({On<TFbzsm>([](TFbzsm* dialog) {
                      EXPECT_EQ(dialog->smbm->text(), QStringLiteral("00"));
                      dialog->RzBitBtn1->click();
                  }),
                  Tip(&seen), [](QWidget* modal) { static_cast<TFbzsm*>(modal)->RzBitBtn2->click(); }});
    window.RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, QStringLiteral("该说明已经存在！"));

    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    window.RzBitBtn3->click();
    EXPECT_EQ(window.DBGridEh1->rowCount(), 1);
}

}  // namespace
