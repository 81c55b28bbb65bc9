/*
 * Drives the top-up, withdrawal and points windows as an operator would and checks fields, message
 * boxes, tables and printed slips. Each window is opened on a MemberHost that carries the
 * database, the simulated card reader and the slip printer. A modal box holds up the call that
 * opens it, so its answers are queued with AnswerModals beforehand, in the order the boxes appear,
 * and the captured text is compared afterwards.
 */
#include "MemberFixture.h"
#include "members/MemberPickList.h"
#include "members/TFcjjf.h"
#include "members/TFhycz.h"
#include "members/TFhyqx.h"
#include "slips/PdmRep.h"
#include "slips/SlipSource.h"
#include "support/ModalHelper.h"
#include "support/ProgramFolder.h"
#include "support/RecordingSlipOutput.h"
#include "support/SeededMethods.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
class MemberWindowsTest : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        addGrade("0001", "1.2");
        addCard({.id = "M1", .number = "8001", .balance = "50.00", .uses = 1, .points = "10.6", .name = "李明"});
        addCard({.id = "M2", .number = "8002", .status = "JY", .name = "王五"});
        addCard({.id = "M3", .number = "8013", .kind = "ZK", .points = "3", .name = "赵六"});
        // Slips are built from the test database but end up in sent, where a test can count and
        // read them.
        rep = std::make_unique<TFDMRep>(std::make_unique<SqlSlipSource>(*fdm), BuiltProgramFolder(),
                                        [] { return SlipSession{"A01", "0000", "0000"}; });
        rep->SetOutput(std::make_unique<RecordingSlipOutput>(&sent));
        fdm->Run(QStringLiteral("UPDATE Syd SET sy_dyj = 1 WHERE Sydbm = '0000'"));
    }
    MemberHost host()
    {
        // The reader callback looks at cardOnReader at the time of the call, so a test can swap
        // the card after the window is open.
        return {*fdm, QStringLiteral("A01"), QStringLiteral("0000"), true, [this] { return cardOnReader; }, rep.get()};
    }
    template <typename Window>
    std::unique_ptr<Window> open()
    {
        auto w = std::make_unique<Window>(host());
        w->show();
        return w;
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // A reading that starts with 1 carries the card number behind it, so 18001 finds card 8001;
    // the initial 2 makes the top-up window ask for a card.
    QString cardOnReader = QStringLiteral("2");
    std::unique_ptr<TFDMRep> rep;
    QList<SentSlip> sent;
};
DB_TEST_SUITE(MemberWindowsTest);

TEST_P(MemberWindowsTest, TopUpFindsTheCardComputesTheCreditAndSaves)
{
    auto w = open<TFhycz>();
    EXPECT_EQ(w->RzComboBox2->count(), 1 + SeededMethodNames(*fdm, NotForTopUps, true).size())
        << "cash; no card, count-card or on-account method, none switched off";
    EXPECT_EQ(w->RzComboBox1->itemText(0), QString());
    EXPECT_TRUE(w->RzCheckBox2->isChecked());

    QString seen;
    // 8002 is refused twice, with different texts and boxes: typed, in a box closed by
    // SpeedButton1; read from the card, in one closed by OK.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    type(w->hybh_ed, QStringLiteral("8002"));
    EXPECT_EQ(seen, u8("该卡已停用！"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    w->RzBitBtn17Click();
    EXPECT_EQ(seen, u8("请插入IC卡"));
    cardOnReader = QStringLiteral("18002");
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    w->RzBitBtn17Click();
    EXPECT_EQ(seen, u8("非储值卡或已停用！"));

    cardOnReader = QStringLiteral("18001");
    w->RzBitBtn17Click();
    EXPECT_EQ(w->hyxm_ed->text(), u8("李明"));
    EXPECT_EQ(w->kyye_ed->text(), "50.00");
    EXPECT_EQ(w->zdbl_ed->text(), "1.2");
    EXPECT_TRUE(w->hybh_ed->text().isEmpty());
    EXPECT_TRUE(w->RzEdit2->isEnabled());

    // Changing the paid amount recomputes the rest: 100 x 1.2 gives 120.00 credited, which is
    // 20.00 more than was paid.
    w->RzEdit1->setText(QStringLiteral("100"));
    EXPECT_EQ(w->RzEdit2->text(), "120.00");
    EXPECT_EQ(w->RzEdit4->text(), "20.00");
    w->RzEdit5->setText(QStringLiteral("0"));
    // This box asks for the slip counted at the end; RzCheckBox2, on from the start, makes the
    // window close after saving.
    w->RzCheckBox1->setChecked(true);
    QString question, done;
    AnswerModals({ClickButton(QStringLiteral("Yes"), &question), ClickButton(QStringLiteral("OK"), &done)});
    w->RzBitBtn1Click();
    EXPECT_EQ(question, u8("将会向会员李明的卡内充值,是否继续？"));
    EXPECT_EQ(done, u8("储值成功！"));
    EXPECT_EQ(balance("M1"), yuan("170.00"));
    EXPECT_EQ(w->ToppedUpMemberId(), "M1");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].text.contains(u8("充值单"))) << sent[0].text.toStdString();
}

TEST_P(MemberWindowsTest, TopUpEnterVisitsEveryFieldInTurnAndTheQuestionWaitsForAKeyOfItsOwn)
{
    // Added before the window opens, so that RzComboBox1 has an entry at index 1 to select later.
    fdm->Run(QStringLiteral("INSERT INTO ygzl (yggh, ygxm) VALUES ('Y01', ?)"), {u8("小周")});
    auto w = open<TFhycz>();
    // focusWidget() is null while no widget of the application has the focus, and the key presses
    // below are sent to it.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    type(w->hybh_ed, QStringLiteral("8001"));
    ASSERT_EQ(QApplication::focusWidget(), w->RzEdit1);
    w->RzEdit1->setText(QStringLiteral("100"));
    // paid -> credited -> uses -> staff -> payment, one field a press.
    for (QWidget* next : QList<QWidget*>{w->RzEdit2, w->RzEdit5, w->RzComboBox1, w->RzComboBox2}) {
        enter();
        ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        if (next == w->RzComboBox1) w->RzComboBox1->setCurrentIndex(1);
    }
    EXPECT_EQ(count("hycz"), 0) << "no press so far has saved";

    QString question;
    // Answering No writes nothing and leaves the entries, so the next press asks the same question
    // again.
    AnswerModals({ClickButton(QStringLiteral("No"), &question)});
    QTest::keyClick(w->RzComboBox2, Qt::Key_Return);  // the press that asks does not answer: the box waits for a key of its own
    EXPECT_EQ(question, u8("将会向会员李明的卡内充值,是否继续？"));
    EXPECT_EQ(count("hycz"), 0);
    AnswerModals({ClickButton(QStringLiteral("Yes")), ClickButton(QStringLiteral("OK"))});
    QTest::keyClick(w->RzComboBox2, Qt::Key_Return);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Czbm FROM hycz")).toString().trimmed(), "Y01")
        << "the introducing staff member is chosen from the keyboard";
}

// At the keyboard: the paid field takes what is typed in place of its "0", and the combo boxes
// Enter reaches show that they have the focus.
TEST_P(MemberWindowsTest, TopUpThePaidFieldTakesTheTypedAmountAndTheCombosShowTheFocus)
{
    auto w = open<TFhycz>();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    type(w->hybh_ed, QStringLiteral("8001"));
    ASSERT_EQ(QApplication::focusWidget(), w->RzEdit1);
    ASSERT_EQ(w->RzEdit1->text(), "0");
    // keyClicks inserts at the cursor, so getting 50 instead of a mix with the 0 means that the
    // old text was selected when the field got the focus.
    QTest::keyClicks(w->RzEdit1, QStringLiteral("50"));
    EXPECT_EQ(w->RzEdit1->text(), "50");

    const QImage unfocused = w->RzComboBox1->grab().toImage();
    // Three presses lead from paid through credited and uses to the staff box; the bound of four
    // ends the loop if the focus never gets there.
    for (int press = 0; press < 4 && QApplication::focusWidget() != w->RzComboBox1; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->RzComboBox1);
    EXPECT_NE(w->RzComboBox1->grab().toImage(), unfocused) << "the combo box looks the same with the focus";
}

TEST_P(MemberWindowsTest, TopUpRefusalsComeBeforeTheQuestionAndKeepTheEntries)
{
    auto w = open<TFhycz>();
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    w->RzBitBtn1Click();
    EXPECT_EQ(seen, u8("充值的会员信息不存在！"));

    type(w->hybh_ed, QStringLiteral(" 8013 "));  // a discount card: uses only
    EXPECT_FALSE(w->RzEdit2->isEnabled());
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    type(w->hybh_ed, QStringLiteral("9999"));
    EXPECT_EQ(seen, u8("没有可操作的会员信息！"));
    EXPECT_EQ(w->hyxm_ed->text(), u8("赵六")) << "the member found before stays";
    // For this card the paid amount does not drive the credited one, so 30 leaves it at 0. Money
    // paid without credit or uses is not a top-up, hence the refusal.
    w->RzEdit1->setText(QStringLiteral("30"));
    EXPECT_EQ(w->RzEdit2->text(), "0");
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    w->RzBitBtn1Click();
    EXPECT_EQ(seen, u8("充值金额和次数不是有效的充值信息！"));
    w->RzEdit1->setText(QStringLiteral("-30"));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    w->RzBitBtn1Click();
    EXPECT_EQ(seen, u8("实收金额有误！"));
    EXPECT_EQ(w->RzEdit1->text(), "-30");

    w->RzEdit1->setText(QStringLiteral("30"));
    w->RzEdit5->setText(QStringLiteral("10"));
    w->RzCheckBox2->setChecked(false);
    // No keeps paid and uses in the fields; the second attempt saves them without retyping, and
    // uses go from 0 to 10.
    AnswerModals({ClickButton(QStringLiteral("No"))});
    w->RzBitBtn1Click();
    EXPECT_EQ(uses("M3"), 0);
    AnswerModals({ClickButton(QStringLiteral("Yes")), ClickButton(QStringLiteral("OK"))});
    w->RzBitBtn1Click();
    EXPECT_EQ(uses("M3"), 10);
    EXPECT_TRUE(w->isVisible()) << "the close box is off";
    EXPECT_TRUE(w->hyxm_ed->text().isEmpty());
    EXPECT_TRUE(w->RzBitBtn1->isEnabled());
    EXPECT_TRUE(sent.isEmpty()) << "the print box is off";
}

TEST_P(MemberWindowsTest, WithdrawalRefusesOverTheBalanceThenPaysOutAndCloses)
{
    auto w = open<TFhyqx>();
    QString seen;
    // 8013 is a ZK card, which may be topped up with uses but is refused for withdrawals.
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    type(w->hybh_ed, QStringLiteral("8013"));
    EXPECT_EQ(seen, u8("非储值卡或已停用！"));

    type(w->hybh_ed, QStringLiteral("8001"));
    EXPECT_EQ(w->kyye_ed->text(), "50.00");
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    type(w->RzEdit1, QStringLiteral("50.01"));
    EXPECT_EQ(seen, u8("取现金额超过卡内余额！"));

    QString question;
    // Enter in the amount field starts the payout: first the question, with 50 shown as 50.00,
    // then the result box.
    AnswerModals({ClickButton(QStringLiteral("Yes"), &question), ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    type(w->RzEdit1, QStringLiteral("50"));
    EXPECT_EQ(question, u8("将会从李明的卡内取现50.00元,是否继续？"));
    EXPECT_EQ(seen, u8("取现成功！"));
    EXPECT_EQ(balance("M1"), Money());
    EXPECT_TRUE(w->WithdrawalMade());
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_P(MemberWindowsTest, PointsCardFieldIsMaskedUnlessTheSiteShowsNumbers)
{
    struct Case { const char* setting; QLineEdit::EchoMode mode; };
    // Masking is the default: a missing setting and 1 both hide the number, and 0 shows it. A null
    // setting here means that no row is written.
    for (const Case& c : {Case{nullptr, QLineEdit::Password}, Case{"0", QLineEdit::Normal}, Case{"1", QLineEdit::Password}}) {
        SCOPED_TRACE(c.setting ? c.setting : "absent");
        fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code = 'HYKH'"));
        if (c.setting)
            fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue) VALUES ('HYKH', ?)"), {QString::fromLatin1(c.setting).toInt()});
        EXPECT_EQ(open<TFcjjf>()->RzEdit1->echoMode(), c.mode);
    }
}

TEST_P(MemberWindowsTest, PointsPickOneOfSeveralAndDeduct)
{
    auto w = open<TFcjjf>();
    // "80" matches 8001, 8002 and 8013: the operator picks the third.
    AnswerModals({[](QWidget* modal) {
        auto* pick = qobject_cast<MemberPickList*>(modal);
        ASSERT_NE(pick, nullptr);
        ASSERT_EQ(pick->Members->rowCount(), 3);
        // Rows and columns count from 0: row 2 is card 8013, and column 3 holds its 3 points.
        EXPECT_EQ(pick->Members->item(2, 3)->text(), "3");
        pick->Members->selectRow(2);
        pick->Pick();
    }});
    w->RzEdit1->setText(QStringLiteral("80"));
    w->LookupMember();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(w->RzEdit2->text(), u8("赵六"));
    // The proposal is the card's whole points with the sign turned, so that booking it brings them
    // to zero.
    EXPECT_EQ(w->RzEdit4->text(), "-3");

    // The exact card number wins without a list; its points are proposed exactly.
    w->RzEdit1->setText(QStringLiteral("8001"));
    w->LookupMember();
    EXPECT_EQ(w->RzEdit3->text(), "10.6");
    EXPECT_EQ(w->RzEdit4->text(), "-10.6");

    QString seen;
    // The remark is mandatory and checked before the confirmation; the one jfmx row at the end
    // shows that this attempt booked nothing.
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    w->RzBitBtn1Click();
    EXPECT_EQ(seen, u8("请输入备注信息！"));
    w->Memo1->setPlainText(u8("清零"));
    AnswerModals({ClickButton(QStringLiteral("Yes")), ClickButton(QStringLiteral("OK"), &seen)});
    w->RzBitBtn1Click();
    EXPECT_EQ(seen, u8("操作成功！"));
    EXPECT_EQ(points("M1"), Quantity());
    EXPECT_TRUE(w->PointsChanged());
    EXPECT_EQ(count(QStringLiteral("jfmx")), 1);
}

TEST_P(MemberWindowsTest, PointsRefuseNothingFoundAndAZeroProposal)
{
    // Set before the lookup, since the proposal is made from the points found then.
    fdm->Run(QStringLiteral("UPDATE hy SET dqjf = 0 WHERE Id = 'M1'"));
    auto w = open<TFcjjf>();
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    w->RzEdit1->setText(QStringLiteral("nobody"));
    w->LookupMember();
    EXPECT_EQ(seen, u8("该客户信息不存在！"));
    EXPECT_TRUE(w->RzEdit1->text().isEmpty());

    cardOnReader = QStringLiteral("18001");
    w->RzBitBtn17Click();
    // The minus sign is put before the points even when they are 0, so the check for zero has to
    // recognise -0 too.
    EXPECT_EQ(w->RzEdit4->text(), "-0");
    // With a remark given, the refusal that follows is about the points and not the missing
    // remark.
    w->Memo1->setPlainText(u8("无"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    w->RzBitBtn1Click();
    EXPECT_EQ(seen, u8("请输入本次冲减积分！"));
    EXPECT_EQ(count(QStringLiteral("jfmx")), 0);
}

}  // namespace
