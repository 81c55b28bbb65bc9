/*
 * Drives the agreement customer windows through key presses, clicks and direct handler calls, and
 * checks what they show against what reaches the database. Messages and questions are modal and
 * block their caller, so AnswerModals must be given the answers before the call that opens them;
 * the captured text is compared afterwards. The windows of a test share its database through
 * host(), so a list shows what a form saved before it.
 */
#include "AgreementFixture.h"
#include "customers/TFgdfk.h"
#include "customers/TFxgxymm.h"
#include "customers/TFxykh.h"
#include "customers/TFxykhgl.h"
#include "support/ModalHelper.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
class AgreementWindowsTest : public AgreementTest {
protected:
    MemberHost host() { return {*fdm, QStringLiteral("A01"), QStringLiteral("0000"), false, {}, nullptr}; }
    static OperatorRights allRights()
    {
        OperatorRights r;
        r.qdxy = r.xgxy = r.scxy = r.gdfk = true;
        return r;
    }
    // Reads one column from top to bottom. Each row needs an item there, since item() returns null
    // for a cell that was never set.
    static QStringList column(QTableWidget* grid, int c)
    {
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r) cells << grid->item(r, c)->text();
        return cells;
    }
};
DB_TEST_SUITE(AgreementWindowsTest);

TEST_P(AgreementWindowsTest, EnterVisitsEveryFieldOnceAndSavesFromTheRemark)
{
    QStringList savedCodes;
    TFxykh form(host(), std::nullopt, [&](const QString& code) { savedCodes << code; });
    form.show();
    QApplication::setActiveWindow(&form);
    // Focus exists only in an active window, so without this wait focusWidget() could be null and
    // the key presses would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    ASSERT_EQ(QApplication::focusWidget(), form.RzEdit10);
    form.RzEdit2->setText(u8("华东公司"));
    // The order is the expected focus after each Enter, starting from RzEdit10: nine presses end
    // in RzMemo1, and only the tenth saves.
    for (QWidget* next : QList<QWidget*>{form.RzEdit2, form.RzEdit3, form.RzEdit4, form.RzEdit1, form.RzComboBox2,
                                         form.RzEdit8, form.RzEdit5, form.RzEdit7, form.RzMemo1}) {
        enter();
        ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    EXPECT_TRUE(savedCodes.isEmpty());
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    enter();
    EXPECT_EQ(seen, u8("操作成功！"));
    EXPECT_EQ(savedCodes.size(), 1);
    EXPECT_TRUE(form.RzMemo1->toPlainText().isEmpty()) << "Enter saved, it did not start a new line";

    // Editing: the verification pair is closed, so state goes on to the address.
    TFxykh edit(host(), AgreementCustomerData{savedCodes[0], u8("华东公司"), "", "", "", u8("有效"), "", ""}, {});
    edit.show();
    QApplication::setActiveWindow(&edit);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    // For a new customer Enter leads from here to RzEdit8; when editing, it passes over RzEdit8
    // and RzEdit5 and lands on RzEdit7.
    edit.RzComboBox2->setFocus();
    enter();
    EXPECT_EQ(QApplication::focusWidget(), edit.RzEdit7);
}

// Takes one customer from signing through the list and a discounted payment to its ledger. Each
// step relies on rows left by the step before, so the order matters.
TEST_P(AgreementWindowsTest, SignListPayAndFollowTheLedger)
{
    QStringList savedCodes;
    TFxykh form(host(), std::nullopt, [&](const QString& code) { savedCodes << code; });
    // With no customers yet the proposed code is the bare prefix: in March 2025 it would be
    // XY2503, with no counter behind it.
    const QString first = u8("XY") + serverClock().toString(QStringLiteral("yyMM"));
    EXPECT_EQ(form.RzEdit10->text(), first);
    form.RzEdit2->setText(u8("华东公司"));
    form.RzEdit8->setText(QStringLiteral("12"));
    form.RzEdit5->setText(QStringLiteral("13"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    form.SpeedButton3Click();
    EXPECT_EQ(seen, u8("两次输入的验证码不一致！"));
    EXPECT_TRUE(form.RzEdit8->text().isEmpty() && form.RzEdit5->text().isEmpty());

    // Both fields are typed again because the refusal emptied them; the name entered above is
    // still in place.
    form.RzEdit8->setText(QStringLiteral("12"));
    form.RzEdit5->setText(QStringLiteral("12"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    form.SpeedButton3Click();
    EXPECT_EQ(seen, u8("操作成功！"));
    // Exactly one code shows that the refused attempt did not call the save callback.
    EXPECT_EQ(savedCodes, QStringList{first});
    EXPECT_NE(form.RzEdit10->text(), first) << "the next code is proposed; the form stays for the next";
    EXPECT_TRUE(form.RzEdit2->text().isEmpty());
    fdm->Run(QStringLiteral("UPDATE Cus_Gz SET cusje = ? WHERE CusCode = ?"), {yuan("1000").toVariant(), first});
    sign("XY9000");

    TFxykhgl list(host(), allRights());
    list.show();
    EXPECT_EQ(column(list.DBGridEh5, 0), (QStringList{first, u8("XY9000")}));
    // The first customer was signed with the code 12 and the second with an empty one, so column 8
    // tells whether a code is set, not what it is.
    EXPECT_EQ(column(list.DBGridEh5, 8), (QStringList{u8("是"), u8("否")}));
    for (int c = 0; c < list.DBGridEh5->columnCount(); ++c)
        EXPECT_NE(list.DBGridEh5->horizontalHeaderItem(c)->text(), QStringLiteral("CusPass"));
    // The footer covers both customers: two agreements, and 1000 + 0 owed.
    EXPECT_TRUE(list.customerFooter->text().contains(u8("协议2条")));
    EXPECT_TRUE(list.customerFooter->text().contains(QStringLiteral("1000.00")));

    {
        TFgdfk pay(host(), first, u8("华东公司"), yuan("1000"));
        EXPECT_EQ(pay.RzEdit2->text(), QStringLiteral("1000.00"));
        pay.RzEdit1->setText(QStringLiteral("900"));
        pay.RzEdit2->setText(QStringLiteral("1000"));
        // The discount is settled minus received: 1000 - 900 = 100.00. Being above zero, it brings
        // up the question answered below.
        EXPECT_EQ(pay.RzEdit3->text(), QStringLiteral("100.00"));
        AnswerModals({ClickButton(QStringLiteral("Yes"), &seen)});
        pay.RzBitBtn1Click();
        EXPECT_EQ(seen, u8("本次付款优惠100.00,是否继续？"));
        EXPECT_EQ(pay.result(), QDialog::Accepted);
    }
    // The settled amount comes off the balance, not the received one: 1000 - 1000 = 0, where the
    // 900 received would have left 100.
    EXPECT_EQ(owed(first.toLatin1().constData()), Money());

    list.RzBitBtn1Click();
    // The ledger belongs to the current row, so row 0, the customer just paid, is selected before
    // ShowLedger().
    list.DBGridEh5->setCurrentCell(0, 0);
    list.ShowLedger();
    EXPECT_EQ(list.RzLabel10->text(), u8("以下显示 [") + first + u8("] 的挂账、付款等历史明细"));
    // The 1000 owed was written straight into Cus_Gz without a ledger row, which leaves the
    // payment as the only entry. It is stored negative, with settled in column 1 and received in
    // column 2.
    ASSERT_EQ(list.DBGridEh2->rowCount(), 1);
    EXPECT_EQ(list.DBGridEh2->item(0, 1)->text(), QStringLiteral("-1000.00"));
    EXPECT_EQ(list.DBGridEh2->item(0, 2)->text(), QStringLiteral("-900.00"));

    list.RzEdit3->setText(QStringLiteral("9000"));  // a search: the ledger follows the customer now current
    EXPECT_EQ(column(list.DBGridEh5, 0), QStringList{u8("XY9000")});
    EXPECT_EQ(list.RzLabel10->text(), u8("以下显示 [XY9000] 的挂账、付款等历史明细"));
    // XY9000 was signed but never charged or paid, so its ledger is empty.
    EXPECT_EQ(list.DBGridEh2->rowCount(), 0);

    list.RzEdit3->setText(QStringLiteral("nobody"));
    // No row matches the search, so there is no current customer and the handler answers with a
    // message in place of its work.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    list.RzBitBtn9Click();
    EXPECT_EQ(seen, u8("没有可操作的协议客户！"));
}

TEST_P(AgreementWindowsTest, TheRangeSwitchIsRememberedAndRightsApply)
{
    sign("XY0001");
    // Moves the signing far into the past, outside the date range the list applies while
    // RzCheckBox1 is checked.
    fdm->Run(QStringLiteral("UPDATE Cus_Gz SET Cusrq = ?"), {QDateTime(QDate(2019, 3, 1), QTime(9, 0))});
    OperatorRights none;
    {
        TFxykhgl list(host(), none);
        EXPECT_TRUE(list.RzCheckBox1->isChecked());
        EXPECT_EQ(list.DBGridEh5->rowCount(), 0);
        EXPECT_FALSE(list.RzBitBtn4->isEnabled() || list.RzBitBtn5->isEnabled() || list.RzBitBtn6->isEnabled() ||
                     list.RzBitBtn9->isEnabled());
        EXPECT_TRUE(list.RzBitBtn8->isEnabled());
        // Lifting the range brings the 2019 customer into view: 0 rows before the click, 1 after.
        list.RzCheckBox1->click();
        EXPECT_EQ(list.DBGridEh5->rowCount(), 1);
    }
    // The first list is destroyed at the end of its block, so the unchecked state must have been
    // kept outside the window.
    TFxykhgl again(host(), none);
    EXPECT_FALSE(again.RzCheckBox1->isChecked());
    EXPECT_EQ(again.DBGridEh5->rowCount(), 1);
}

TEST_P(AgreementWindowsTest, CodeFormRefusesAWrongOldCode)
{
    sign("XY0001", "42");
    TFxgxymm form(host(), u8("XY0001"), u8("华东公司"));
    // The stored code is 42. The new pair agrees, 7 and 7, so the wrong old code is the one reason
    // left for a refusal.
    form.RzEdit3->setText(QStringLiteral("41"));
    form.RzEdit4->setText(QStringLiteral("7"));
    form.RzEdit5->setText(QStringLiteral("7"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
    form.RzBitBtn1Click();
    EXPECT_EQ(seen, u8("密码不正确,请重新输入！"));
    EXPECT_TRUE(form.RzEdit3->text().isEmpty());
    EXPECT_NE(form.result(), QDialog::Accepted);
}
}  // namespace

namespace {
TEST_P(AgreementWindowsTest, PaymentQuestionsAndDeleteFromTheList)
{
    sign("XY0001", "", "50");
    sign("XY0002");
    QString first, second;
    {
        TFgdfk pay(host(), u8("XY0001"), u8("华东公司"), yuan("50"));
        pay.RzEdit1->clear();
        // Key clicks emit textEdited as real typing does, which setText() would not; the field is
        // cleared first so that the digits stand alone.
        QTest::keyClicks(pay.RzEdit1, QStringLiteral("80"));  // typed: copied into the settled amount
        EXPECT_EQ(pay.RzEdit2->text(), QStringLiteral("80"));
        EXPECT_EQ(pay.RzEdit3->text(), QStringLiteral("0.00"));
        // 80 against 50 owed is 30 too much, so the form asks first. Answering No must leave the
        // ledger without a row.
        AnswerModals({ClickButton(QStringLiteral("No"), &first)});
        pay.RzBitBtn1Click();
        EXPECT_EQ(first, u8("本次付款已经超过挂账总金额,是否继续？"));
        EXPECT_EQ(count(QStringLiteral("Cus_FKls")), 0);
        pay.RzEdit1->setText(QStringLiteral("abc"));
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &first)});
        pay.RzBitBtn1Click();
        EXPECT_EQ(first, u8("实收付款金额有误！"));
        pay.RzEdit1->setText(QStringLiteral("80"));
        AnswerModals({ClickButton(QStringLiteral("Yes"))});
        pay.RzBitBtn1Click();
        EXPECT_EQ(pay.result(), QDialog::Accepted);
    }
    // Overpaying turns the balance into a credit: 50 - 80 = -30.
    EXPECT_EQ(owed("XY0001"), yuan("-30"));

    TFxykhgl list(host(), allRights());
    // Row 0 is XY0001, which has a balance of -30 and a ledger row, and is refused outright.
    // XY0002 in row 1 has neither, so it gets the confirmation and is deleted.
    list.DBGridEh5->setCurrentCell(0, 0);
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &first)});
    list.RzBitBtn6Click();
    EXPECT_EQ(first, u8("该客户不能被删除！"));
    list.DBGridEh5->setCurrentCell(1, 0);
    AnswerModals({ClickButton(QStringLiteral("Yes"), &second)});
    list.RzBitBtn6Click();
    EXPECT_EQ(second, u8("真的要删除吗？"));
    EXPECT_EQ(column(list.DBGridEh5, 0), QStringList{u8("XY0001")});
    EXPECT_EQ(count(QStringLiteral("Cus_Gz")), 1);
}

TEST_P(AgreementWindowsTest, EditFromTheListKeepsTheCodeFixed)
{
    sign("XY0001");
    TFxykhgl list(host(), allRights());
    list.DBGridEh5->setCurrentCell(0, 0);
    QString seen;
    // Starts as true so that the check below fails if the edit form never opened.
    bool codeEnabled = true;
    // The edit form is itself modal, so the first answer works inside it. Its save click opens the
    // success message, which the second answer closes.
    AnswerModals({[&](QWidget* modal) {
                      auto* form = qobject_cast<TFxykh*>(modal);
                      ASSERT_NE(form, nullptr);
                      codeEnabled = form->RzEdit10->isEnabled();
                      form->RzEdit2->setText(u8("改名公司"));
                      form->SpeedButton3->click();
                  },
                  ClickButton(QStringLiteral("OK"), &seen)});
    list.RzBitBtn5Click();
    EXPECT_FALSE(codeEnabled);
    EXPECT_EQ(seen, u8("操作成功！"));
    // The new name shows without the test reloading the list, so the edit handler has to refresh
    // it.
    EXPECT_EQ(column(list.DBGridEh5, 1), QStringList{u8("改名公司")});
}
}  // namespace
