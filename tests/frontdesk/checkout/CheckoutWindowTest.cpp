/*
 * Drives the checkout window and its dialogs the way a cashier does, by keys, clicks and handler
 * calls, and checks the labels, the database and what was sent to the station. A modal dialog
 * holds up the call that opens it, so the answers are queued with AnswerModals before the step
 * that brings it up; PendingModalActions() being 0 afterwards shows that the expected dialogs
 * came. The station's drawer, printers, messages and card reader are replaced by callbacks that
 * write into the fixture's lists. Changes made by other stations are played by writing to the
 * database while the window is open.
 */
#include "../CheckoutFixture.h"
#include "checkout/TFhysk.h"
#include "checkout/TFjzlpts.h"
#include "checkout/TFsfjz.h"
#include "checkout/TenderPanel.h"
#include "checkout/TFxykhjz.h"
#include "checkout/TFzkxz.h"
#include "data/PasswordHash.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "slips/SlipJobs.h"
#include "support/ModalHelper.h"
#include "tags/TFjzspcf.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A checkout of G1 (G1 + G2 in use) by Admin at a station of area "01", its station
// messages and prints recorded.
class CheckoutWindowTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // The rest needs the connection made by the base SetUp, which is not there when the test
        // was skipped or has failed.
        if (IsSkipped() || HasFatalFailure()) return;
        login.OperatorCode = QStringLiteral("Admin");
        login.AreaCode = QStringLiteral("01");
        login.ScratchTableName = QStringLiteral("LsAdmin");
        // Both rights, to merge (hbsp) and to split (cfsp), are given at the start; tests take one
        // away to see the refusal.
        login.OperatorRights.hbsp = login.OperatorRights.cfsp = true;
        issue("A01", "A01");
        // G1's group comes to 38 + 6 = 44.00, the balance most tests start from. A01 stays outside
        // it, ready to be merged.
        addLine("G1", "G1", "MP01", "38.00", "1");
        addLine("G2", "G1", "YL01", "6.00", "1");
        addLine("A01", "A01", "YL01", "6.00", "1");
    }

    std::unique_ptr<TFsfjz> open(const QString& tag = QStringLiteral("G1"))
    {
        // The callbacks hold this fixture, so the window must be gone before the test ends; as a
        // local variable of the test it is.
        CheckoutHost host;
        host.sendTagsInCheckout = [this](const QString& codes) { inCheckout << codes; return true; };
        host.sendTagsChanged = [this](const QString& codes) { changed << codes; return true; };
        host.openCashDrawer = [this] { ++drawer; };
        host.printBill = [this](const CheckoutBillSlip& slip) { printed << slip.title + u'|' + slip.amountDue; };
        host.printShoeSlips = [this](const QString& billNo, const QString&) { shoeSlips << billNo; };
        host.readMemberCard = [this] { return readerAnswer; };
        auto w = std::make_unique<TFsfjz>(*fdm, login, tag, host);
        // Called directly, so the bill and the labels are filled without the window being put on
        // the screen.
        w->FormShow();
        return w;
    }
    void addMethod(const char* code, const char* name, const char* flag, int order) const
    {
        // flag is the name of the column that is set to 1 and so tells the kind of method; a
        // column name cannot be bound, hence the arg().
        fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, %1) VALUES (?, ?, ?, ?, 1)")
                     .arg(QLatin1String(flag)),
                 {QString::fromUtf8(code), QString::fromUtf8(name), order, QStringLiteral("启用")});
    }

    // The open window sees later changes to this object: tests switch rights on and off between
    // two steps without opening it again.
    LoginState login;
    QStringList inCheckout, changed, printed, shoeSlips;
    QString readerAnswer;  // what the station's card reader answers
    int drawer = 0;
};
DB_TEST_SUITE(CheckoutWindowTest);

TEST_P(CheckoutWindowTest, DefaultSchemeStaysInForceThroughAMerge)
{
    // Granted to the operator and marked as default, so the scheme is in force as soon as the
    // window opens, without being picked.
    addScheme(QStringLiteral("S1"), "NORMAL", true, true, 0, 1);
    grant(QStringLiteral("Admin"), QStringLiteral("S1"));
    // Half price on the drink: 6.00 becomes 3.00, so the discount is 3.00 and 44.00 - 3.00 = 41.00
    // is due.
    addEntry(QStringLiteral("S1"), QStringLiteral("YL01"), "折", "0.5", "0");
    auto w = open();
    EXPECT_EQ(w->labzk->text(), "方案S1");
    EXPECT_EQ(w->labxgsp->text(), "|G1||G2|");
    EXPECT_EQ(w->Pay->labxf->text(), "44.00");
    EXPECT_EQ(w->Pay->labyh->text(), "3.00");
    EXPECT_EQ(w->Pay->labys->text(), "41.00");
    EXPECT_EQ(w->Pay->RzEdit8->text(), "41.00");
    EXPECT_EQ(w->DBGridEh1->rowCount(), 2);
    EXPECT_EQ(w->RzListView1->topLevelItemCount(), 2);

    // Without the right to merge tags the tag stays where it is.
    login.OperatorRights.hbsp = false;
    QString refusal;
    // The answer is queued before the key press, because the key press does not return until the
    // message is closed.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &refusal)});
    w->RzEdit1->setText(QStringLiteral("a01"));
    QTest::keyClick(w->RzEdit1, Qt::Key_Return);
    EXPECT_EQ(refusal, "您没有合并手牌的权限！");
    EXPECT_EQ(mainOf("A01"), "A01");
    login.OperatorRights.hbsp = true;

    // The same entry as before, now with the right, so the right alone makes the difference.
    w->RzEdit1->setText(QStringLiteral("a01"));
    QTest::keyClick(w->RzEdit1, Qt::Key_Return);
    EXPECT_EQ(mainOf("A01"), "G1");
    EXPECT_EQ(w->labxgsp->text(), "|A01||G1||G2|");
    // 38 + 3 + 3 = 44.00. It equals the total before the merge by chance; without the scheme it
    // would be 50.00.
    EXPECT_EQ(w->Pay->labys->text(), "44.00");  // both drinks at half price
    EXPECT_TRUE(w->RzEdit1->text().isEmpty());

    // Typing a tag already in the group tells so and changes nothing.
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w->RzEdit1->setText(QStringLiteral("G2"));
    QTest::keyClick(w->RzEdit1, Qt::Key_Return);
    EXPECT_EQ(tip, "该手牌已经在合并区！");
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST_P(CheckoutWindowTest, StationMessagesEverySecondAndOnClose)
{
    auto w = open();
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);
    // Calls the timer's handler directly instead of waiting: two ticks, two messages with the
    // group's tags.
    w->Timer1Timer();
    w->Timer1Timer();
    EXPECT_EQ(inCheckout, (QStringList{"|G1||G2|", "|G1||G2|"}));
    // Closing stops the timer and reports the tags as changed once, so that the other stations
    // drop the checkout state.
    w->RzBitBtn16->click();
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(changed, QStringList{"|G1||G2|"});
}

TEST_P(CheckoutWindowTest, TenderKeepsCashTheRest)
{
    fdm->Run(QStringLiteral("UPDATE TLbxf SET xsdj = 94, dqdj = 94, xfje = 94 WHERE fth = 'G1'"));  // balance 100
    // Disables the member-card method before the window opens, so the card slot has no name to pay
    // under.
    fdm->Run(QStringLiteral("UPDATE Fkfs SET Fkfsqy = ? WHERE hyk = 1"), {QStringLiteral("禁用")});
    auto w = open();
    ASSERT_EQ(w->Pay->labye->text(), "100.00");

    // No member-card method enabled: its edit takes no amount.
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    QTest::keyClicks(w->Pay->SlotEdits[Tender::MemberCard], QStringLiteral("5"));
    EXPECT_EQ(tip, "付款方式名称未定,不能进行付款！");
    EXPECT_EQ(w->Pay->SlotEdits[Tender::MemberCard]->text(), "0.00");

    fdm->Run(QStringLiteral("UPDATE Fkfs SET Fkfsqy = ? WHERE hyk = 1"), {QStringLiteral("启用")});
    addMethod("10", "银联", "yhk", 10);
    // A second window is opened after the payment methods were changed; its buttons show the new
    // names.
    auto named = open();
    EXPECT_EQ(named->Pay->SlotButtons[Tender::MemberCard]->text(), "会员卡");
    EXPECT_EQ(named->Pay->SlotButtons[Tender::Other1]->text(), "银联");
    EXPECT_EQ(named->Pay->labjck->text(), "次卡:");
    QLineEdit* card = named->Pay->SlotEdits[Tender::MemberCard];
    card->clear();
    // Each key counts at once, with no confirmation: after 30 the cash shows 100 - 30 = 70.
    QTest::keyClicks(card, QStringLiteral("30"));
    EXPECT_EQ(named->Pay->RzEdit8->text(), "70.00");
    EXPECT_EQ(named->Pay->labzje->text(), "30.00");
    EXPECT_EQ(named->Pay->labzl->text(), "0.00");

    named->Pay->RzEdit8->clear();
    // The digits pass through 1 and 12, which do not cover the balance. At 120 the cash covers the
    // 100 by itself, the card's 30 is dropped and 20 is given back.
    QTest::keyClicks(named->Pay->RzEdit8, QStringLiteral("120"));
    EXPECT_EQ(card->text(), "0.00");
    EXPECT_EQ(named->Pay->labzl->text(), "20.00");
    EXPECT_EQ(named->Pay->Payments.CashKept(), Money::fromYuan(100));

    // Delete in the cash edit opens the drawer; it does not edit the amount.
    QTest::keyClick(named->Pay->RzEdit8, Qt::Key_Delete);
    EXPECT_EQ(drawer, 1);

    // Prints the bill before it is settled: the title differs from the final slip and no payment
    // is booked.
    named->RzBitBtn14->click();
    EXPECT_EQ(printed, QStringList{"预结单|100.00"});

    // "+" in an amount edit starts the settle and never reaches the edit.
    QTest::keyClick(named->Pay->RzEdit8, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(named->Pay->RzEdit8->text().contains(u'+'));
    EXPECT_EQ(printed, (QStringList{"预结单|100.00", "结账单|100.00"}));
    // The payment is booked as the 100 kept, not as the 120 handed over.
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT fkje FROM Fkmx WHERE fkmc = ?"), {QStringLiteral("现金")})), Money::fromYuan(100));
}

TEST_P(CheckoutWindowTest, SplitAndHeldTagsFromTheTagList)
{
    auto w = open();
    QTreeWidget* list = w->RzListView1;
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    // End asks to split the selected tag out of the group.
    QTest::keyClick(list, Qt::Key_End);  // nothing selected
    EXPECT_EQ(tip, "请选择要拆分的手牌！");

    list->setCurrentItem(list->topLevelItem(0));  // G1, the checkout tag
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(tip, "正在结帐手牌，不允许被拆分出去！");

    // Enter ticks 保留.
    list->setCurrentItem(list->topLevelItem(1));
    // Held is a mark in the window; the tag stays in the group and the split below still works on
    // it.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w->HeldTags(), QStringList{"G2"});

    // Without the right End changes nothing. No answer is queued here, as no dialog is expected.
    login.OperatorRights.cfsp = false;
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(mainOf("G2"), "G1");

    login.OperatorRights.cfsp = true;
    // With this parameter at 1 the window asks before it splits.
    setParameter(QStringLiteral("SPCFTS"), 1);
    QString question;
    AnswerModals({ClickButton(QStringLiteral("Yes"), &question)});
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(question, "是否要把手牌G2拆分出去吗？");
    EXPECT_EQ(mainOf("G2"), "G2");
    // Remembered as the first tag split out; it is the value SplitOutOfGroup takes for the next
    // split.
    EXPECT_EQ(w->SplitOutMainTag, "G2");
    EXPECT_EQ(w->labxgsp->text(), "|G1|");
    // G2's line of 6.00 left with its tag: 44 - 6 = 38.00.
    EXPECT_EQ(w->Pay->labys->text(), "38.00");
}

// Too little money with a held tag: the cashier reads "付款金额不足！" first, and is asked about
// the held tags only once the payment covers the bill.
TEST_P(CheckoutWindowTest, ShortPaymentIsToldBeforeTheHeldTagsNotice)
{
    auto w = open();
    QTreeWidget* list = w->RzListView1;
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(w->HeldTags(), QStringList{"G2"});
    // The payment suggested is replaced by 10, which is short of the 44.00 due.
    w->Pay->RzEdit8->clear();
    QTest::keyClicks(w->Pay->RzEdit8, QStringLiteral("10"));

    QStringList seen;
    QString tip;
    // Records the class of the dialog as well as its text, so that a held-tags notice coming first
    // would show up in seen.
    AnswerModals({[&](QWidget* modal) {
        seen << QString::fromLatin1(modal->metaObject()->className());
        ClickButton(QStringLiteral("SpeedButton1"), &tip)(modal);
    }});
    w->RzBitBtn2Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, QStringList{"TFWxts"});
    EXPECT_EQ(tip, "付款金额不足！");
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt(), 0);
    // 0 means the window has not been closed with a result, so the cashier can correct the amount.
    EXPECT_EQ(w->result(), 0);
}

TEST_P(CheckoutWindowTest, GroupViewSplitsAndTheBillFollowsTheCheckoutTag)
{
    // Opened with a tag that is not the main one: the bill still covers the whole group under G1.
    auto w = open(QStringLiteral("G2"));
    ASSERT_EQ(w->GroupMainTag, "G1");
    ASSERT_EQ(w->Pay->labys->text(), "44.00");

    // Without the right to split, the view only shows the group.
    login.OperatorRights.cfsp = false;
    QStringList captions;
    bool changeOffered = true;
    AnswerModals({[&](QWidget* modal) {
        auto* view = qobject_cast<TFjzspcf*>(modal);
        ASSERT_NE(view, nullptr);
        captions << view->windowTitle();
        QTreeWidgetItem* main = view->RzTreeView1->topLevelItem(0);
        captions << main->text(0);
        for (int i = 0; i < main->childCount(); ++i) captions << main->child(i)->text(0);
        // The buttons' state is kept in a variable, because the view is closed by the time it is
        // checked.
        changeOffered = view->RzBitBtn1->isEnabled() || view->RzBitBtn2->isEnabled();
        // The key must do nothing without the right; the database check after the view closes
        // proves it.
        QTest::keyClick(view->RzTreeView1, Qt::Key_F2);
        view->reject();
    }});
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_EQ(captions, (QStringList{"手牌查看", "G1(主)", "G2(次)"}));
    EXPECT_FALSE(changeOffered);
    EXPECT_EQ(mainOf("G2"), "G1");

    // Dissolving the checkout tag out of the group: the checkout goes on with that tag alone.
    login.OperatorRights.cfsp = true;
    QString question;
    // Two answers for nested dialogs. The first moves G2 to the right-hand side and presses the
    // button; that click opens the question, which the second answers while the view is still
    // open.
    AnswerModals({[](QWidget* modal) {
                      auto* view = qobject_cast<TFjzspcf*>(modal);
                      ASSERT_NE(view, nullptr);
                      view->RzTreeView1DblClick(view->RzTreeView1->topLevelItem(0)->child(0));
                      view->RzBitBtn1->click();
                  },
                  ClickButton(QStringLiteral("SpeedButton1"), &question)});
    w->RzBitBtn4->click();
    EXPECT_EQ(question, "确认需要拆分右边区域的手牌吗？");
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(mainOf("G2"), "G2");
    // The window goes on with the tag it was opened for, not with the old group: G2 is its own
    // main tag and 6.00 remains due.
    EXPECT_EQ(w->GroupMainTag, "G2");
    EXPECT_EQ(w->labxgsp->text(), "|G2|");
    EXPECT_EQ(w->Pay->labys->text(), "6.00");
    EXPECT_EQ(w->DBGridEh1->rowCount(), 1);
}

TEST_P(CheckoutWindowTest, OnAccountCustomerNeedsItsCode)
{
    // K1 has an empty code and can be chosen directly; K2 has a hashed one and must be confirmed.
    fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, CusPass) VALUES ('K1', '甲公司', '有效', ''), "
                            "('K2', '乙公司', '有效', ?)"),
             {HashPassword(QStringLiteral("8888"))});
    auto w = open();
    // Builds an answer for the picker: fill in the search text, then press its button. The same
    // edit and button names occur in the code dialog, so the order of the queue decides which
    // dialog gets which answer.
    const auto pick = [](const char* search) {
        return [search](QWidget* modal) {
            modal->findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(QString::fromUtf8(search));
            modal->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
        };
    };
    const auto typeCode = [](const char* code, const char* button) {
        return [code, button](QWidget* modal) {
            modal->findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(QString::fromUtf8(code));
            modal->findChild<QPushButton*>(QLatin1String(button))->click();
        };
    };

    // Without a code: chosen at once, the whole balance on account.
    AnswerModals({pick("甲")});
    // Choosing the customer puts the whole 44.00 on account, which leaves 0 for cash.
    w->RzBitBtn7Click();
    EXPECT_EQ(w->AccountCustomerCode, "K1");
    EXPECT_EQ(w->labgdxm->text(), "甲公司");
    EXPECT_EQ(w->Pay->SlotEdits[Tender::OnAccount]->text(), "44.00");
    EXPECT_EQ(w->Pay->RzEdit8->text(), "0.00");

    // A wrong code, then cancel: the picker stays open until closed; no customer.
    QString tip;
    // Five answers in the order the dialogs come: search, wrong code, the message, cancelling the
    // code dialog and closing the picker. The code dialog is still open after the message, and the
    // picker after the cancel.
    AnswerModals({pick("乙"), typeCode("1234", "RzBitBtn1"), ClickButton(QStringLiteral("SpeedButton1"), &tip),
                  typeCode("", "RzBitBtn2"), ClickButton(QStringLiteral("RzBitBtn2"))});
    w->RzBitBtn7Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, "验证码不正确！");
    // An asterisk stands for no customer. K1, chosen before, is not kept when the new choice is
    // given up.
    EXPECT_EQ(w->AccountCustomerCode, "*");
    EXPECT_EQ(w->AccountCustomerName, "*");

    // The leading blank belongs to the test: it does not make the right code fail.
    AnswerModals({pick("乙"), typeCode(" 8888", "RzBitBtn1")});
    w->RzBitBtn7Click();
    EXPECT_EQ(w->AccountCustomerCode, "K2");
}

TEST_P(CheckoutWindowTest, SchemePickerListsTheOperatorsSchemesAndReplacesTheOneInForce)
{
    const QDate today = fdm->ServerNow().date();
    // No scheme has been granted yet, so the list is empty, and confirming it must leave nothing
    // chosen.
    TFzkxz none(*fdm, QStringLiteral("Admin"), today);
    EXPECT_EQ(none.DBGridEh1->rowCount(), 0);
    none.RzBitBtn2->click();  // nothing to choose
    EXPECT_FALSE(none.Chosen);

    addScheme(QStringLiteral("S1"), "NORMAL", true, false, -1, 1);
    addScheme(QStringLiteral("S2"), "NORMAL", true, false, 0, 1);
    grant(QStringLiteral("Admin"), QStringLiteral("S1"));
    grant(QStringLiteral("Admin"), QStringLiteral("S2"));
    // A fixed price instead of a ratio: the ticket costs 20.00, so the bill comes to 20 + 6 =
    // 26.00.
    addEntry(QStringLiteral("S2"), QStringLiteral("MP01"), "价", "0", "20.00");

    auto w = open();
    // Set by hand, without the member dialog, to show that choosing a scheme does not clear the
    // member.
    w->MemberId = QStringLiteral("M1");
    AnswerModals({[](QWidget* modal) {
        auto* grid = modal->findChild<QTableWidget*>(QStringLiteral("DBGridEh1"));
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), "方案S1");
        // The second row is S2; Return on the grid confirms it like the button.
        grid->setCurrentCell(1, 0);
        QTest::keyClick(grid, Qt::Key_Return);
    }});
    // The key is pressed in the cash edit, which must pass it on to the window instead of keeping
    // it.
    QTest::keyClick(w->Pay->RzEdit8, Qt::Key_F10);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(w->SchemeCode, "S2");
    EXPECT_EQ(w->labzk->text(), "方案S2");
    EXPECT_EQ(w->Pay->labys->text(), "26.00");
    EXPECT_EQ(w->MemberId, "M1");  // the member stays chosen
}

TEST(CheckoutKeptTags, TheTicketedTagsAreConfirmedOrTheSettleStops)
{
    QString shown;
    // Esc counts as a refusal, just like the button RzBitBtn2 below; 确认 is the answer that lets
    // the settle go on.
    AnswerModals({[&](QWidget* modal) {
        shown = modal->findChild<QPlainTextEdit*>(QStringLiteral("RzMemo1"))->toPlainText();
        QTest::keyClick(modal, Qt::Key_Escape);
    }});
    EXPECT_FALSE(TFjzlpts::Confirm({QStringLiteral("A01"), QStringLiteral("A02")}));
    EXPECT_EQ(shown, "A01;A02");

    AnswerModals({ClickButton(QStringLiteral("RzBitBtn2"))});
    EXPECT_FALSE(TFjzlpts::Confirm({QStringLiteral("A01")}));
    AnswerModals({ClickButton(QStringLiteral("确认"))});
    EXPECT_TRUE(TFjzlpts::Confirm({QStringLiteral("A01")}));
}

TEST_P(CheckoutWindowTest, SettleWritesTheBillPrintsAndCloses)
{
    // Hides the fixture's list of the same name, so the shoe slips of this test are collected
    // here.
    QStringList shoeSlips, rooms;
    // Built here instead of by open(), because this test also records the bill number and the
    // rooms to refresh.
    CheckoutHost host;
    host.sendTagsChanged = [this](const QString& codes) { changed << codes; return true; };
    host.printBill = [this](const CheckoutBillSlip& slip) { printed << slip.title + u'|' + slip.amountDue + u'|' + slip.billNo; };
    host.printShoeSlips = [&](const QString& bill, const QString&) { shoeSlips << bill; };
    host.refreshRooms = [&](const QString& codes) { rooms << codes; };
    TFsfjz w(*fdm, login, QStringLiteral("G1"), host);
    w.FormShow();
    // Nothing was typed: the cash suggested on opening covers the 44.00, so the settle goes
    // through directly.
    w.RzBitBtn2Click();
    const QString bill = fdm->Scalar(QStringLiteral("SELECT Zdh FROM Jzzd")).toString().trimmed();
    ASSERT_FALSE(bill.isEmpty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The slip carries the number of the bill written to Jzzd, so it must be printed after the
    // number is known. The shoe slips use the same number.
    EXPECT_EQ(printed, QStringList{QStringLiteral("结账单|44.00|") + bill});
    EXPECT_EQ(shoeSlips, QStringList{bill});
    EXPECT_EQ(rooms, QStringList{QStringLiteral("|G1||G2|")});
    EXPECT_EQ(changed, QStringList{QStringLiteral("|G1||G2|")});
    // Once settled, the group is dissolved: G2 is its own main tag again and no open line is left
    // under G1.
    EXPECT_EQ(mainOf(QStringLiteral("G2")), QStringLiteral("G2"));
    EXPECT_EQ(groupOfLines(QStringLiteral("G1")), QStringList());
}

TEST_P(CheckoutWindowTest, ASettleRefusedKeepsTheWindowAndRebuildsTheBill)
{
    auto w = open();
    // The window still shows 44.00 while the database already holds 50.00; the settle must notice
    // the difference.
    addLine("G2", "G1", "YL01", "6.00", "1");  // booked at another station meanwhile
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w->RzBitBtn2Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(tip.contains(QStringLiteral("消费已变动"))) << tip.toStdString();
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt(), 0);
    // The refusal has already read the bill again, 44 + 6 = 50.00, and the button is enabled, so
    // the cashier can settle the new amount.
    EXPECT_EQ(w->Pay->labxf->text(), "50.00");
    EXPECT_TRUE(w->RzBitBtn2->isEnabled());
    EXPECT_TRUE(printed.isEmpty());
}

TEST_P(CheckoutWindowTest, MemberCardAppliesOnlyAfterThePassword)
{
    addScheme(QStringLiteral("VIP"), "VIP", false, false, -1, 1);
    // Half price on the ticket for the VIP level: 38 becomes 19, and 19 + 6 = 25.00.
    addEntry(QStringLiteral("VIP"), QStringLiteral("MP01"), "折", "0.5", "0");
    struct Card { const char* id; const char* kind; QString hash; };
    // M1 is a card with money on it and a password; M2 is a discount card without one. Both have
    // the VIP level, which leads to the scheme of that code.
    for (const Card& c : {Card{"M1", "CZ", HashPassword(QStringLiteral("1234"))}, Card{"M2", "ZK", QString()}})
        fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, hyflms, hydj, hymm, czje) "
                                "VALUES (?, ?, ?, 'KY', ?, ?, 'VIP', ?, 100)"),
                 {QString::fromLatin1(c.id), QString::fromLatin1(c.id), QStringLiteral("王五"), QString::fromLatin1(c.kind),
                  QStringLiteral("卡"), c.hash});
    auto w = open();
    ASSERT_EQ(w->Pay->labye->text(), "44.00");

    // A wrong password stays on the page and leaves the checkout as it was; Esc then drops the member.
    {
        TFhysk dialog(*w);
        dialog.RzEdit1->setText(QStringLiteral("M1"));
        dialog.MemberCardLookup();
        // Page 1 asks for the password. The card has been found, but the member is not yet given
        // to the window.
        ASSERT_EQ(dialog.Pages->currentIndex(), 1);
        QString tip;
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
        dialog.RzEdit2->setText(QStringLiteral("9999"));
        dialog.PasswordConfirm();
        EXPECT_EQ(tip, "密码错误！");
        EXPECT_EQ(dialog.Pages->currentIndex(), 1);
        EXPECT_TRUE(w->MemberId.isEmpty());
        EXPECT_EQ(w->Pay->labye->text(), "44.00");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(w->MemberId.isEmpty());
    }
    // The right password: the member, his level's prices, and the card pays what is typed.
    {
        // A new dialog on the same window: the cancelled attempt must have left nothing behind.
        TFhysk dialog(*w);
        dialog.RzEdit1->setText(QStringLiteral("M1"));
        dialog.MemberCardLookup();
        dialog.RzEdit2->setText(QStringLiteral("1234"));
        dialog.PasswordConfirm();
        ASSERT_EQ(dialog.Pages->currentIndex(), 2);
        EXPECT_EQ(w->MemberId, "M1");
        EXPECT_EQ(w->labzk->text(), "方案VIP");
        EXPECT_EQ(w->Pay->labye->text(), "25.00");
        // The amount offered is the balance after the member's prices, 25.00 and not 44.00.
        EXPECT_EQ(dialog.RzEdit3->text(), "25.00");
        dialog.RzEdit3->setText(QStringLiteral("20"));
        dialog.AmountConfirm();
        // 20 of the 25.00 are paid by card, and the cash takes the remaining 5.
        EXPECT_EQ(w->Pay->SlotEdits[Tender::MemberCard]->text(), "20.00");
        EXPECT_EQ(w->Pay->RzEdit8->text(), "5.00");
    }
    // A discount card without a password pays nothing.
    {
        TFhysk dialog(*w);
        dialog.RzEdit1->setText(QStringLiteral("M2"));
        dialog.MemberCardLookup();
        // With no password the lookup goes straight to page 2, and M2 takes the place of M1 in the
        // window.
        ASSERT_EQ(dialog.Pages->currentIndex(), 2);
        EXPECT_FALSE(dialog.RzEdit3->isEnabled());
        EXPECT_EQ(dialog.RzEdit3->text(), "0");
        EXPECT_EQ(w->MemberId, "M2");
    }
}

TEST_P(CheckoutWindowTest, CardReaderFillsTheCardNumberOrSaysWhyNot)
{
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, Status, hyfl, hyflms, czje) "
                            "VALUES ('M2', 'M2', ?, 'KY', 'ZK', ?, 0)"),
             {QStringLiteral("王五"), QStringLiteral("卡")});
    auto w = open();
    {
        // Set before the dialog is created; without a reader at the station its button is hidden.
        login.StationHasIcReader = false;
        TFhysk dialog(*w);
        EXPECT_FALSE(dialog.RzButton1->isVisibleTo(&dialog));
    }
    login.StationHasIcReader = true;
    // The answer starts with a status digit. These are the failures and their messages; 1 means
    // success and is followed by the card number.
    const std::pair<const char*, const char*> failures[] = {
        {"0", "初始化串口失败"}, {"2", "请插入IC卡"}, {"3", "该卡不是读卡器对应的芯片"},
        {"4", "非本店发行的卡"}, {"5", "读卡出错"},     {"6", "未知错误"},
    };
    for (const auto& [answer, message] : failures) {
        // A fresh dialog for each answer, so a failure is checked from the first page and with an
        // empty start.
        TFhysk dialog(*w);
        EXPECT_TRUE(dialog.RzButton1->isVisibleTo(&dialog));
        readerAnswer = QString::fromLatin1(answer);
        QString seen;
        AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
        dialog.RzButton1->click();
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(seen, QString::fromUtf8(message)) << answer;
        EXPECT_EQ(dialog.Pages->currentIndex(), 0);
        EXPECT_TRUE(w->MemberId.isEmpty());
    }
    TFhysk dialog(*w);
    // Status 1, then the number M2. The dialog fills it in and looks the card up at once, and as
    // this card has no password it ends on page 2.
    readerAnswer = QStringLiteral("1M2");
    dialog.RzButton1->click();
    EXPECT_EQ(dialog.RzEdit1->text(), "M2");
    EXPECT_EQ(dialog.Pages->currentIndex(), 2);
    EXPECT_EQ(w->MemberId, "M2");
}

TEST_P(CheckoutWindowTest, ANonCashAmountAboveTheBillGivesNoChange)
{
    // Gives the first other slot a method; without a name the slot would take no amount.
    addMethod("10", "银联", "yhk", 10);
    addScheme(QStringLiteral("S1"), "NORMAL", true, false, 0, 1);
    addEntry(QStringLiteral("S1"), QStringLiteral("YL01"), "折", "0.5", "0");
    auto w = open();
    ASSERT_EQ(w->Pay->labye->text(), "44.00");
    QLineEdit* voucher = w->Pay->SlotEdits[Tender::Other1];

    // An amount past the cap of what is typed is refused as it is typed: the ninth digit.
    voucher->clear();
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    // Eight nines are taken, the ninth digit is refused. One message is queued, so a refusal at an
    // earlier digit as well would leave a dialog without an answer.
    QTest::keyClicks(voucher, QStringLiteral("999999999"));
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, "付款金额有误！");
    EXPECT_EQ(w->Pay->Payments.SlotAmount(Tender::Other1), Money());

    voucher->clear();
    // 120 against 44.00: the cash due is 0, and the 76 above the bill is not paid out as change.
    QTest::keyClicks(voucher, QStringLiteral("120"));
    EXPECT_EQ(w->Pay->RzEdit8->text(), "0.00");
    EXPECT_EQ(w->Pay->labzl->text(), "0.00");

    // A scheme chosen after the voucher covered the bill gives no change either.
    voucher->clear();
    QTest::keyClicks(voucher, QStringLiteral("44"));
    // The scheme lowers the drink by 3, so the balance falls from 44.00 to 41.00 while the voucher
    // keeps its 44.
    w->ApplyScheme(QStringLiteral("S1"), QStringLiteral("方案S1"));
    ASSERT_EQ(w->Pay->labye->text(), "41.00");
    EXPECT_EQ(w->Pay->RzEdit8->text(), "0.00");
    EXPECT_EQ(w->Pay->labzl->text(), "0.00");

    w->RzBitBtn2Click();
    const QString bill = fdm->Scalar(QStringLiteral("SELECT Zdh FROM Jzzd")).toString().trimmed();
    ASSERT_FALSE(bill.isEmpty());
    QSqlQuery rows = fdm->Run(QStringLiteral("SELECT fkmc, fkje FROM Fkmx WHERE fkZdh = ?"), {bill});
    QStringList paid;
    while (rows.next()) paid << rows.value(0).toString().trimmed() + u'=' + Money::fromVariant(rows.value(1)).toString();
    // The voucher is booked in full at 44.00, not cut down to the 41.00 due, and no cash row is
    // written beside it.
    EXPECT_EQ(paid, QStringList{QStringLiteral("银联=44.00")});
}

TEST_P(CheckoutWindowTest, ADepositTakenMeanwhileRefusesTheSettleAndRebuildsTheBill)
{
    auto w = open();
    ASSERT_EQ(w->Pay->labyj->text(), "0.00");
    // The asterisk is the bill number of a deposit that no bill has used yet.
    addDeposit(QStringLiteral("D1"), QStringLiteral("G2"), "100.00", QStringLiteral("*"));  // at another station
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w->RzBitBtn2Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(tip.contains(QStringLiteral("消费已变动"))) << tip.toStdString();
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt(), 0);
    // The refused settle must not have claimed the deposit for a bill.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Yfk_Zdh FROM BFYfk WHERE Yfk_id = 'D1'")).toString().trimmed(), "*");
    EXPECT_EQ(w->Pay->labyj->text(), "100.00");
    // The rebuilt bill takes the deposit off: 44 - 100 = -56.00, money to hand back.
    EXPECT_EQ(w->Pay->labye->text(), "-56.00");
}

// The window was left open on an empty group that was then released and its tags issued to a
// new guest: neither road may free the new guest's tags.
TEST_P(CheckoutWindowTest, AGroupIssuedAgainMeanwhileIsNeitherReleasedNorSettled)
{
    // Without lines the settle first asks whether to release the tags only; the loop tries both
    // answers.
    fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
    const QDateTime first(QDate(2024, 5, 1), QTime(9, 0));
    // The opening time is what tells one guest from the next here, since the tags and the empty
    // bill look the same.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ? WHERE Deskzsp = 'G1'"), {first});
    auto w = open();
    int hours = 0;
    for (const char* answer : {"Yes", "No"}) {  // release only, or settle the empty bill
        SCOPED_TRACE(answer);
        // The refusal rebuilt the bill: the next try sees another new guest.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ? WHERE Deskzsp = 'G1'"), {first.addSecs(3600 * ++hours)});
        QString tip;
        AnswerModals({ClickButton(QString::fromLatin1(answer)), ClickButton(QStringLiteral("SpeedButton1"), &tip)});
        w->RzBitBtn2Click();
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_TRUE(tip.contains(QStringLiteral("消费已变动"))) << tip.toStdString();
        EXPECT_EQ(w->result(), 0);
        // Both tags are still in use under G1: the new guest keeps them whichever answer was
        // given.
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskstatus = 1 AND Deskzsp = 'G1'")).toInt(), 2);
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt(), 0);
    }
    EXPECT_TRUE(shoeSlips.isEmpty());
}

// A free tag's 0.00 checkout, answered 否 to the empty-bill question: the settle refuses, saying
// the tag is not issued; nothing changed, so nothing "changed" is said.
TEST_P(CheckoutWindowTest, AFreeTagsEmptyBillSaysTheTagIsNotIssued)
{
    auto w = open(QStringLiteral("A02"));
    ASSERT_TRUE(w->Bill.lines.isEmpty());
    QString tip;
    // Two dialogs follow each other: the question about the empty bill, then the refusal.
    AnswerModals({ClickButton(QStringLiteral("No")), ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w->RzBitBtn2Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, QStringLiteral("该手牌没有发出，无需结账！"));
    EXPECT_EQ(w->result(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt(), 0);
    EXPECT_EQ(tagRow(QStringLiteral("A02")).value(QStringLiteral("Deskstatus")).toInt(), 0);
}

TEST_P(CheckoutWindowTest, MemberDialogShowsTheWholeCard)
{
    // Id, hybh and CardNum differ on purpose: the card is looked up by K001, while the label shows
    // Z-17. With no password set, the lookup leads directly to the member's page.
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, Status, hyfl, hyflms, czje, dqjf, xfcs, endCreated) "
                            "VALUES ('M1', 'K001', 'Z-17', ?, 'KY', 'CZ', ?, 123.45, 67, 8, ?)"),
             {QStringLiteral("王五"), QStringLiteral("储值卡"), QDateTime(QDate(2030, 12, 31), QTime(23, 59, 58))});
    auto w = open();
    TFhysk dialog(*w);
    dialog.RzEdit1->setText(QStringLiteral("K001"));
    dialog.MemberCardLookup();
    ASSERT_EQ(dialog.Pages->currentIndex(), 2);
    const QWidget* page = dialog.Pages->currentWidget();
    // Searches the current page alone and demands that the label is visible, so a label that is
    // hidden or sits on another page gives <missing> and fails the comparison.
    const auto shown = [&](const char* name) {
        const auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
        return label && label->isVisibleTo(&dialog) ? label->text() : QStringLiteral("<missing>");
    };
    EXPECT_EQ(shown("labzbh"), "Z-17");
    EXPECT_EQ(shown("labxm"), "王五");
    EXPECT_EQ(shown("labye"), "123.45");
    EXPECT_EQ(shown("labjf"), "67");
    EXPECT_EQ(shown("labsj"), "2030-12-31 23:59:58");
    EXPECT_EQ(shown("lablx"), "储值卡");
    EXPECT_EQ(shown("labcs"), "8");
    // The amount offered is the balance of the bill, 44.00, although the card holds 123.45.
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("RzEdit3"))->text(), "44.00");
}

TEST_P(CheckoutWindowTest, AGroupWithoutLinesPrintsTheShoeSlipsOfItsFreedTags)
{
    fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
    auto w = open();
    ASSERT_TRUE(w->Bill.lines.isEmpty());
    // Yes releases the tags without settling, so there is no bill number to print under.
    AnswerModals({ClickButton(QStringLiteral("Yes"))});
    w->RzBitBtn2Click();
    EXPECT_EQ(PendingModalActions(), 0);
    // This text stands where the bill number goes on the shoe slips of tags that were merely
    // released.
    EXPECT_EQ(shoeSlips, QStringList{QStringLiteral("留牌")});
    // LsAdmin is the scratch table named in the login; the freed tags are listed there for the
    // slips.
    QSqlQuery listed = fdm->Run(QStringLiteral("SELECT Fth FROM LsAdmin ORDER BY Fth"));
    QStringList tags;
    while (listed.next()) tags << listed.value(0).toString().trimmed();
    EXPECT_EQ(tags, (QStringList{QStringLiteral("G1"), QStringLiteral("G2")}));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskstatus = 1 AND Deskzsp = 'G1'")).toInt(), 0);
}

}  // namespace
