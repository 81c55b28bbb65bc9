/*
 * Drives the bill browser, the modification window and its dialogs as a cashier would, with key
 * presses, clicks and text, and checks both the screen and the tables. SetUp settles one bill, and
 * a host whose print callbacks write into a list stands in for the printer. Modal dialogs block
 * the call that opens them, so their answers are queued with AnswerModals before that call, and
 * PendingModalActions tells afterwards whether they were used. Tests that check the focus first
 * need an active window from showActive.
 */
#include "BillModFixture.h"
#include "billmod/TFwtd.h"
#include "billmod/TFxghysk.h"
#include "billmod/TFxgxfsl.h"
#include "billmod/TFzdxg.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "orders/OrderLines.h"
#include "slips/SlipJobs.h"
#include "checkout/TenderPanel.h"
#include "support/ModalHelper.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

namespace {

// A bill of G1 settled in cash (88.00), browsed and modified by Admin.
class BillModWindowTest : public BillModTest {
protected:
    // Prepares what the windows read when they open: the login, the payment method for member
    // cards, the station's printing setting and the settled bill. The method is in place before a
    // window is built, so the card slot has a name.
    void SetUp() override
    {
        BillModTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function alone and control comes
        // back here. Without this check the lines below would use a database that may not be
        // there.
        if (IsSkipped() || HasFatalFailure()) return;
        logInAdmin(login);
        fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, hyk) VALUES ('T9', ?, 0, ?, 1)"),
                 {u8("会员储值卡"), u8("启用")});
        bill = settle();
        fdm->Run(QStringLiteral("INSERT INTO Syd (Sydbm, sy_dyj) VALUES ('001', 1)"));
        // Each slip becomes one line of text with its fields parted by a bar, so a test can
        // compare the kind of slip, the bill and the amounts at once, in the order of printing.
        host.printBill = [this](const CheckoutBillSlip& slip) {
            printed << slip.title + u'|' + slip.billNo + u'|' + slip.amountDue + u'|' + slip.paid;
            printedMember = slip.memberId;
        };
        host.printShoeSlips = [this](const QString& billNo, const QString&) { printed << QStringLiteral("鞋|") + billNo; };
    }

    void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        // A failed ASSERT leaves this helper but not the test that called it. A test that cannot
        // go on without an active window has to look at HasFatalFailure() after the call.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Returns an empty record if the scratch table has no line with this id, so a caller can tell
    // a missing line by isEmpty().
    QSqlRecord scratchLine(const QString& pkid) const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT * FROM %1 WHERE Pkid = ?").arg(QString::fromLatin1(Scratch)), {pkid});
        return q.next() ? q.record() : QSqlRecord();
    }

    LoginState login;
    CheckoutHost host;
    QString bill;
    QStringList printed;
    QString printedMember;  // of the last bill slip
};
DB_TEST_SUITE(BillModWindowTest);

TEST_P(BillModWindowTest, BrowserFindsTodaysBillsAndReprintsByRight)
{
    // With this right RzBitBtn4 is enabled and the other two buttons are not. Further down the
    // handlers are called directly, so the disabled state of RzBitBtn3 does not keep its reprint
    // from being tested.
    login.OperatorRights.bdqxd = true;
    TFwtd w(*fdm, login, host);
    EXPECT_FALSE(w.RzBitBtn2->isEnabled()) << "no xgzd: no modification";
    EXPECT_FALSE(w.RzBitBtn3->isEnabled());
    EXPECT_TRUE(w.RzBitBtn4->isEnabled());
    EXPECT_EQ(w.RzDateTimePicker1->date(), fdm->ServerNow().date()) << "the server's day, not the station's";
    EXPECT_EQ(w.RzDateTimePicker4->time(), QTime(23, 59, 59));
    w.Search();
    ASSERT_EQ(w.DBGridEh1->rowCount(), 1);
    EXPECT_EQ(w.CurrentBill(), bill);
    // The times show whole, seconds included, in any locale's font.
    for (QTableWidget* grid : {w.DBGridEh1, w.DBGridEh2, w.DBGridEh3}) {
        for (int col = 0; col < grid->columnCount(); ++col) {
            const QString title = grid->horizontalHeaderItem(col)->text();
            if (!title.endsWith(u8("时间")) || grid->rowCount() == 0) continue;
            const QString time = grid->item(0, col)->text();
            if (time.isEmpty()) continue;
            // A whole time such as yyyy-MM-dd hh:mm:ss has 19 characters. The width is compared
            // with the text as the grid's own font draws it, so a column that cuts off the seconds
            // fails.
            EXPECT_EQ(time.size(), 19) << title.toStdString();
            EXPECT_GT(grid->columnWidth(col), grid->fontMetrics().horizontalAdvance(time)) << title.toStdString();
        }
    }
    EXPECT_EQ(w.DBGridEh2->rowCount(), 2);
    EXPECT_EQ(w.linesCaption->text(), u8("以下显示 [") + bill + u8("] 账单的消费明细"));
    w.ShowBill(0);
    EXPECT_EQ(w.paymentsCaption->text(), u8("以下显示 [") + bill + u8("] 账单的付款明细"));
    EXPECT_EQ(w.linesTotal->text(), u8("合计：88.00"));

    w.RzEdit2->setText(QStringLiteral("G"));  // a part of a tag searches at once
    EXPECT_EQ(w.DBGridEh1->rowCount(), 1);
    w.RzEdit2->setText(QStringLiteral("X"));
    EXPECT_EQ(w.DBGridEh1->rowCount(), 0);
    QString tip;
    // No bill matches X, so the handler has nothing to reprint and opens a tip. The answer is
    // queued first, because the call does not return until the tip is closed.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w.RzBitBtn4Click();
    EXPECT_EQ(tip, u8("没有发现有补打的单子！"));
    w.RzEdit2->clear();
    w.RzBitBtn4Click();
    w.RzBitBtn3Click();
    // The list follows the order of the two calls: the shoe slip, then the bill. The attempt
    // without a bill added nothing to it.
    EXPECT_EQ(printed, (QStringList{u8("鞋|") + bill, u8("补打单|") + bill + u8("|88.00|88.00")}));

    // A station that prints no slips says so instead of doing nothing.
    fdm->Run(QStringLiteral("UPDATE Syd SET sy_dyj = 0"));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w.RzBitBtn3Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, u8("本收银点设置为不打印单据，账单未打印！"));
    EXPECT_EQ(printed.size(), 2);
}

// The captions over the details name the bill selected, from the opening on and as the arrow keys
// move through the bills; with no bill they say so.
TEST_P(BillModWindowTest, TheDetailCaptionsNameTheBillSelected)
{
    // Copies the header alone, under the number with a Z in front. The copy has no lines, so the
    // detail grid has to empty when the selection reaches it and fill again with 2 rows on the way
    // back.
    fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, zdfth, jzsj, xfje, ysje, ssje, jbbc, Users) "
                            "SELECT 'Z' || Zdh, zdfth, jzsj, xfje, ysje, ssje, jbbc, Users FROM Jzzd WHERE Zdh = ?"),
             {bill});
    TFwtd w(*fdm, login, host);
    showActive(w);
    ASSERT_EQ(w.DBGridEh1->rowCount(), 2);
    const auto captions = [&] { return w.linesCaption->text() + u'|' + w.paymentsCaption->text(); };
    const auto naming = [](const QString& shown) {
        return u8("以下显示 [") + shown + u8("] 账单的消费明细|以下显示 [") + shown + u8("] 账单的付款明细");
    };
    // Both bills have the same time, so the test does not assume which comes first. It reads the
    // selected number and expects 2 lines or none depending on which bill that is.
    const QString first = w.CurrentBill();
    EXPECT_EQ(captions(), naming(first));
    w.DBGridEh1->setFocus();
    QTest::keyClick(w.DBGridEh1, Qt::Key_Down);
    const QString second = w.CurrentBill();
    ASSERT_NE(second, first);
    EXPECT_EQ(captions(), naming(second));
    EXPECT_EQ(w.DBGridEh2->rowCount(), second == bill ? 2 : 0);
    QTest::keyClick(w.DBGridEh1, Qt::Key_Up);
    EXPECT_EQ(captions(), naming(first));
    EXPECT_EQ(w.DBGridEh2->rowCount(), first == bill ? 2 : 0);
    w.RzEdit1->setText(QStringLiteral("none"));
    EXPECT_EQ(captions(), naming(u8("未知")));
}

// The problem bills and the bill modification show money with two decimals, right-aligned,
// a quantity by its own rule, and text left-aligned.
TEST_P(BillModWindowTest, MoneyColumnsReadAsMoneyRightAligned)
{
    // Finds a cell by the title of its column, so the checks hold when columns are moved. An
    // unknown title is reported as a failure and gives a null pointer, which check() tests before
    // use.
    const auto cell = [](const QTableWidget* grid, int row, const char* title) -> const QTableWidgetItem* {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text() == QString::fromUtf8(title)) return grid->item(row, c);
        ADD_FAILURE() << title;
        return nullptr;
    };
    // Money: two decimals; a quantity: the decimals it has; both right-aligned. Text: left.
    enum Kind { AsMoney, AsNumber, AsText };
    struct Case {
        const char* title;
        Kind kind;
    };
    // The money pattern wants exactly two decimals, as in 88.00. The pattern for quantities takes
    // 2 or 2.5 but not 2.50 or 2., since a decimal part has to end in a digit other than zero.
    const QRegularExpression money(QStringLiteral("^-?\\d+\\.\\d\\d$")), number(QStringLiteral("^-?\\d+(\\.\\d*[1-9])?$"));
    const auto check = [&](const QTableWidget* grid, std::initializer_list<Case> cases, const char* where) {
        ASSERT_GT(grid->rowCount(), 0) << where;
        for (const Case& c : cases) {
            const QTableWidgetItem* item = cell(grid, 0, c.title);
            ASSERT_NE(item, nullptr) << where << ' ' << c.title;
            const bool right = Qt::Alignment(item->textAlignment()) & Qt::AlignRight;
            EXPECT_EQ(right, c.kind != AsText) << where << ' ' << c.title;
            if (c.kind == AsText) continue;
            EXPECT_TRUE((c.kind == AsMoney ? money : number).match(item->text()).hasMatch())
                << where << ' ' << c.title << ' ' << item->text().toStdString();
        }
    };
    TFwtd problems(*fdm, login, host);
    problems.Search();
    // ShowBill has to follow Search: the search fills the list of bills, and row 0 of that list
    // then gives the lines and payments that the next checks read.
    problems.ShowBill(0);
    check(problems.DBGridEh1, {{"消费金额", AsMoney}, {"应收额", AsMoney}, {"账单号", AsText}}, "bills");
    EXPECT_EQ(cell(problems.DBGridEh1, 0, "应收额")->text(), "88.00");
    check(problems.DBGridEh2, {{"惠前价", AsMoney}, {"金额", AsMoney}, {"数量", AsNumber}, {"项目名称", AsText}}, "lines");
    check(problems.DBGridEh3, {{"付款金额", AsMoney}, {"付款方式", AsText}}, "payments");
    EXPECT_EQ(cell(problems.DBGridEh3, 0, "付款金额")->text(), "88.00");

    TFzdxg edit(*fdm, login, bill, host);
    edit.FormShow();
    check(edit.DBGridEh1, {{"单价", AsMoney}, {"消费金额", AsMoney}, {"数量", AsNumber}, {"项目名称", AsText}}, "modification");
}

TEST_P(BillModWindowTest, TheCardDialogReadsTheStationsReader)
{
    addMember(QStringLiteral("M1"), "100.00");
    {
        // This window is opened while the station has no reader and is gone before the setting
        // changes, so the second one starts from the new login state. The dialogs are not shown
        // here, hence isVisibleTo and not isVisible.
        TFzdxg w(*fdm, login, bill, host);
        w.FormShow();
        TFxghysk card(w);
        EXPECT_FALSE(card.RzButton1->isVisibleTo(&card));
    }
    login.StationHasIcReader = true;
    // The reader returns 1M1 and the dialog has to show M1, so the first character is dropped
    // before the lookup. The check of MemberId shows that the click also looked up the member and
    // handed it to the modification window.
    host.readMemberCard = [] { return QStringLiteral("1M1"); };
    TFzdxg w(*fdm, login, bill, host);
    w.FormShow();
    TFxghysk card(w);
    ASSERT_TRUE(card.RzButton1->isVisibleTo(&card));
    card.RzButton1->click();
    EXPECT_EQ(card.RzEdit1->text(), "M1");
    EXPECT_EQ(w.MemberId, "M1");
}

TEST_P(BillModWindowTest, ModifyAddPayByCardAndReSettle)
{
    addMember(QStringLiteral("M1"), "100.00");
    TFzdxg w(*fdm, login, bill, host);
    w.FormShow();
    EXPECT_EQ(w.labsp->text(), "G1");
    EXPECT_EQ(w.labxgsp->text(), "|G1||G2|");
    EXPECT_EQ(w.Pay->labye->text(), "88.00");
    EXPECT_EQ(w.Pay->SlotButtons[Tender::MemberCard]->text(), u8("会员储值卡"));

    // Add two colas through the quantity dialog.
    w.RzEdit1->setText(QStringLiteral("KL"));
    ASSERT_TRUE(w.Panelxm->isVisibleTo(&w));
    ASSERT_EQ(w.DBGridEh2->rowCount(), 1);
    // The handler runs inside the quantity dialog, types 2 and confirms, which lets
    // RzBitBtn14Click return. Two colas at 6.00 bring the 88.00 to 100.00, and the search edit is
    // empty again for the next item.
    AnswerModals({[](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("RzEdit4"))->setText(QStringLiteral("2"));
        modal->findChild<QPushButton*>(QStringLiteral("RzBitBtn3"))->click();
    }});
    w.RzBitBtn14Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(w.Pay->labye->text(), "100.00");
    EXPECT_TRUE(w.RzEdit1->text().isEmpty());

    // "+" and "-" anywhere act on the current line: the line just added.
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_Plus);
    EXPECT_EQ(w.Pay->labye->text(), "106.00");
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_Minus);
    EXPECT_EQ(w.Pay->labye->text(), "100.00");

    // Delete the first line after the question.
    w.DBGridEh1->selectRow(0);
    QString question;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &question)});
    w.RzBitBtn5Click();
    EXPECT_TRUE(question.startsWith(u8("要删除["))) << question.toStdString();
    EXPECT_EQ(w.DBGridEh1->rowCount(), 2);
    // The test does not assume which line was in row 0, so the amount left is read from the window
    // and later checks are built on it: 62.00 if MP01 was deleted, 50.00 if it was the YL01 line.
    const Money left = Money::fromString(w.Pay->labye->text());

    // The member card pays 50, cash the rest.
    {
        TFxghysk card(w);
        card.RzEdit1->setText(QStringLiteral("M1"));
        card.MemberCardLookup();
        ASSERT_EQ(w.MemberId, "M1");
        // Confirming the amount puts 50.00 into the card slot of the pay panel, and cash is set to
        // what remains, so that the two add up to the balance.
        card.RzEdit3->setText(QStringLiteral("50"));
        card.AmountConfirm();
    }
    EXPECT_EQ(w.labxm->text(), u8("张三"));
    EXPECT_EQ(w.Pay->SlotEdits[Tender::MemberCard]->text(), "50.00");
    EXPECT_EQ(w.Pay->RzEdit8->text(), (left - yuan("50.00")).toString());

    w.RzBitBtn2Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The last field is the cash, the balance less the 50.00 from the card. The slip gives the
    // card's share no part in it, which is why the member is checked separately.
    EXPECT_EQ(printed, QStringList{u8("改账单|") + bill + u8("|") + left.toString() + u8("|") + (left - yuan("50.00")).toString()});
    EXPECT_EQ(printedMember, "M1");  // the slip shows the card that paid
    EXPECT_EQ(Money::fromVariant(header(bill).value(QStringLiteral("syje"))), left);
    EXPECT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("50.00"));
    EXPECT_EQ(count(QStringLiteral("lbxf"), QStringLiteral("JZdh = ?"), {bill}), 2);
    EXPECT_EQ(count(QStringLiteral("xtrz"), QStringLiteral("xtrz_lb = 'XGSC' AND xtrz_nr = ?"),
                    {QStringLiteral("Admin") + u8("对帐单") + bill + u8("进行修改")}),
              1);
}

TEST_P(BillModWindowTest, ACardPaymentUnderAMethodWithoutANameIsRefused)
{
    addMember(QStringLiteral("M1"), "100.00");
    // The method is disabled before the window is built, so its slot has no name. A payment row is
    // written under the name of its method, and here there would be none to write.
    fdm->Run(QStringLiteral("UPDATE Fkfs SET Fkfsqy = ? WHERE hyk = 1"), {u8("禁用")});
    TFzdxg w(*fdm, login, bill, host);
    w.FormShow();
    ASSERT_TRUE(w.Pay->SlotButtons[Tender::MemberCard]->text().isEmpty());

    QString tip;
    {
        TFxghysk card(w);
        card.RzEdit1->setText(QStringLiteral("M1"));
        card.MemberCardLookup();
        card.RzEdit3->setText(QStringLiteral("50"));
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
        card.AmountConfirm();
    }
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, u8("付款方式名称未定,不能进行付款！"));
    EXPECT_EQ(w.Pay->SlotEdits[Tender::MemberCard]->text(), "0.00");
    EXPECT_EQ(w.Pay->RzEdit8->text(), "88.00");

    // The refused card amount must not block the bill: it settles with the 88.00 in cash. The
    // member was looked up but paid nothing, so the card keeps its 100.00.
    w.RzBitBtn2Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(payments(bill), QStringList{u8("现金=88.00")});
    EXPECT_EQ(memberMoney(QStringLiteral("M1"), "czje"), yuan("100.00"));
}

TEST_P(BillModWindowTest, ALineWithRefundsStaysAndTheWindowSaysWhy)
{
    // Both colas were refunded on another bill.
    const QString cola =
        fdm->Scalar(QStringLiteral("SELECT Pkid FROM lbxf WHERE JZdh = ? AND xmbm = 'YL01'"), {bill}).toString().trimmed();
    // The refund row has the id of the refunded line with a T added and stands on another bill
    // with a quantity of -2. Both pieces are thus refunded, and the line can neither be deleted
    // nor go below 2.
    fdm->Run(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xmbm, xmmc, xsdj, dqdj, xssl, xfje) "
                            "VALUES (?, 'A01', 'A01', 'OTHER', 'YL01', 'YL01', 25, 25, -2, -50)"),
             {cola + u'T'});
    TFzdxg w(*fdm, login, bill, host);
    w.FormShow();
    // The line is found by the id kept in the user data of its first cell, so the test does not
    // depend on the order of the rows.
    for (int row = 0; row < w.DBGridEh1->rowCount(); ++row)
        if (w.DBGridEh1->item(row, 0)->data(Qt::UserRole).toString().trimmed() == cola) w.DBGridEh1->selectRow(row);

    QString question, tip;
    // Two dialogs follow each other here: the question whether to delete, answered with yes, and
    // then the tip with the refusal. Both answers must be queued before the click.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &question), ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w.RzBitBtn5Click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, RefundedNoDeleteText);
    EXPECT_EQ(w.DBGridEh1->rowCount(), 2);

    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_Minus);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, BelowRefundedText);
    EXPECT_EQ(w.Pay->labye->text(), "88.00");
}

// The link to the server is lost while the modification is open and comes back: the edit goes
// on where it was, although the scratch table that held it ended with the old connection.
TEST_P(BillModWindowTest, AnEditGoesOnWhereItWasAfterALostLinkCameBack)
{
    // The test ends a server session from outside, which SQLite has no counterpart for.
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "the link to a server";
    TFzdxg w(*fdm, login, bill, host);
    w.FormShow();
    w.DBGridEh1->selectRow(0);
    const QString pkid = w.DBGridEh1->item(0, 0)->data(Qt::UserRole).toString().trimmed();
    const Quantity settled = Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT xssl FROM lbxf WHERE Pkid = ?"), {pkid}));
    const Money before = Money::fromString(w.Pay->labye->text());
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_Plus);
    // The price is worked out from the change of the balance after one step, so it holds for
    // whichever item is in row 0.
    const Money price = Money::fromString(w.Pay->labye->text()) - before;
    ASSERT_GT(price, Money());

    const qint64 session = fdm->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    // The second connection ends the session of the first one, which is how a lost link looks to
    // the program. The statement after it has to throw, or the rest would run on a link that was
    // never cut.
    openSecond()->Run(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS integer))"), {session});
    EXPECT_THROW(fdm->Scalar(QStringLiteral("SELECT 1")), DbError);
    ASSERT_TRUE(fdm->RestoreConnection(true));

    QString stepTip, settleTip;  // none comes: a tip here would say the step or the re-settle failed
    // Queued although no tip is expected: an unexpected one would otherwise block the test for
    // good. Its text would land in these strings and fail the check below, and the call with an
    // empty list clears the answers that were not used.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &stepTip), ClickButton(QStringLiteral("SpeedButton1"), &settleTip)});
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_Plus);
    // The step made before the loss still counts, so two steps together add the price twice. The
    // new connection has no scratch table of its own, so the window must have put the edited lines
    // back and not the settled ones.
    EXPECT_EQ(Money::fromString(w.Pay->labye->text()), before + price + price);
    w.RzBitBtn2Click();
    AnswerModals({});
    EXPECT_EQ(stepTip + settleTip, QString());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT xssl FROM lbxf WHERE Pkid = ?"), {pkid})),
              settled + Quantity::fromInt(2));
    EXPECT_EQ(Money::fromVariant(header(bill).value(QStringLiteral("syje"))), before + price + price);
}

TEST_P(BillModWindowTest, ClosingWithoutReSettlingKeepsTheBill)
{
    // Taken before the window opens, so the load, the key press and the closing are all covered by
    // the one comparison.
    const QStringList before = snapshot(QStringLiteral("lbxf"));
    TFzdxg w(*fdm, login, bill, host);
    w.FormShow();
    w.DBGridEh1->selectRow(0);
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_Equal);
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(snapshot(QStringLiteral("lbxf")), before);
    EXPECT_TRUE(printed.isEmpty());
}
TEST_P(BillModWindowTest, SearchEditAndItemListMoveOnByEnterAndArrows)
{
    TFzdxg w(*fdm, login, bill, host);
    w.FormShow();
    showActive(w);
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClick(w.Pay->RzEdit8, Qt::Key_F12);
    ASSERT_TRUE(w.RzEdit1->hasFocus());

    // Several items found: an arrow or Enter moves into the list.
    QTest::keyClicks(w.RzEdit1, QStringLiteral("MP"));
    ASSERT_TRUE(w.Panelxm->isVisible());
    ASSERT_EQ(w.DBGridEh2->rowCount(), 3);
    for (int key : {int(Qt::Key_Left), int(Qt::Key_Right), int(Qt::Key_Return)}) {
        // The key before moved the focus into the list, so it is put back to try the next one from
        // the same start. The text has to stay MP, or the found items would change under the
        // cashier.
        w.RzEdit1->setFocus();
        QTest::keyClick(w.RzEdit1, Qt::Key(key));
        EXPECT_TRUE(w.DBGridEh2->hasFocus()) << key;
        EXPECT_EQ(w.RzEdit1->text(), "MP") << key;
    }

    // Enter in the list adds its current item through the quantity dialog, walked by Enter.
    w.DBGridEh2->selectRow(1);  // 拖鞋 5.50
    QString dialogName;
    // Walks the dialog by Enter alone: from the quantity to the staff edit, and from there to the
    // confirmation that closes it. The item of 5.50 is added once, so 88.00 becomes 93.50.
    AnswerModals({[&](QWidget* modal) {
        dialogName = modal->objectName();
        auto* quantity = modal->findChild<QLineEdit*>(QStringLiteral("RzEdit4"));
        quantity->setFocus();
        QTest::keyClick(quantity, Qt::Key_Return);
        auto* staff = modal->findChild<QLineEdit*>(QStringLiteral("RzEdit7"));
        EXPECT_TRUE(staff->hasFocus());
        QTest::keyClick(staff, Qt::Key_Return);  // confirms
    }});
    QTest::keyClick(w.DBGridEh2, Qt::Key_Return);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(dialogName, "TFxgxfsl");
    EXPECT_EQ(w.Pay->labye->text(), "93.50");
    // The focus checks below hold for an active window only, and the dialog had taken that place.
    showActive(w);  // back from the dialog
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(w.RzEdit1->hasFocus());
    EXPECT_TRUE(w.RzEdit1->text().isEmpty());

    // One item found: Enter and the arrows browse again and the focus stays in the edit.
    QTest::keyClicks(w.RzEdit1, QStringLiteral("KL"));
    ASSERT_EQ(w.DBGridEh2->rowCount(), 1);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Left), int(Qt::Key_Right)}) {
        QTest::keyClick(w.RzEdit1, Qt::Key(key));
        EXPECT_TRUE(w.RzEdit1->hasFocus()) << key;
        EXPECT_TRUE(w.Panelxm->isVisible()) << key;
        EXPECT_EQ(w.DBGridEh2->rowCount(), 1) << key;
    }

    // Nothing typed: an arrow browses every sellable item, the next one moves into the list.
    w.RzBitBtn15Click();
    ASSERT_FALSE(w.Panelxm->isVisible());
    QTest::keyClick(w.RzEdit1, Qt::Key_Left);
    EXPECT_TRUE(w.Panelxm->isVisible());
    EXPECT_EQ(w.DBGridEh2->rowCount(), 5);
    EXPECT_TRUE(w.RzEdit1->hasFocus());
    QTest::keyClick(w.RzEdit1, Qt::Key_Right);
    EXPECT_TRUE(w.DBGridEh2->hasFocus());

    // The window keys reach it from the list too.
    QTest::keyClick(w.DBGridEh2, Qt::Key_F1);
    EXPECT_TRUE(w.Pay->RzEdit8->hasFocus());
}

TEST_P(BillModWindowTest, QuantityDialogArrowsToggleInEditBoxesAndEnterMovesOn)
{
    // The load fills the scratch table that both dialogs below add their lines to. The dialogs are
    // built straight on it, without the modification window.
    const BillUnderEdit loaded = load(bill);
    EditItemChoice massage;
    massage.code = QStringLiteral("MP01");
    massage.name = u8("浴资");
    massage.price = yuan("38.00");
    massage.unit = u8("位");

    // Technician page: ← and → toggle 点钟 and 加班 whichever box has the focus.
    massage.technicianItem = true;
    QString addedLine;
    {
        TFxgxfsl d(*fdm, login, loaded, massage);
        showActive(d);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(d.PageControl->currentWidget(), d.TabSheet2);
        EXPECT_FALSE(d.RzEdit1->isEnabled()) << "not a market-price item";
        ASSERT_TRUE(d.RzEdit2->hasFocus());
        // Left toggles RzCheckBox1 and Right toggles RzCheckBox2. The presses are Left, Right,
        // Left and later Left again, so the first box goes on, off and on, the second goes on
        // once, and both are set at the confirmation.
        QTest::keyClick(d.RzEdit2, Qt::Key_Left);
        EXPECT_TRUE(d.RzCheckBox1->isChecked());
        d.RzEdit2->clear();
        QTest::keyClicks(d.RzEdit2, QStringLiteral("a2x"));  // digits, "." and "-" only
        EXPECT_EQ(d.RzEdit2->text(), "2");
        QTest::keyClick(d.RzEdit2, Qt::Key_Return);
        ASSERT_TRUE(d.RzEdit5->hasFocus());
        QTest::keyClick(d.RzEdit5, Qt::Key_Right);
        QTest::keyClick(d.RzEdit5, Qt::Key_Left);
        EXPECT_FALSE(d.RzCheckBox1->isChecked());
        EXPECT_TRUE(d.RzCheckBox2->isChecked());
        QTest::keyClick(d.RzEdit5, Qt::Key_Return);
        ASSERT_TRUE(d.RzEdit6->hasFocus());
        QTest::keyClick(d.RzEdit6, Qt::Key_Left);
        EXPECT_TRUE(d.RzCheckBox1->isChecked());
        QTest::keyClick(d.RzEdit6, Qt::Key_Return);  // confirms
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Read before the block ends, as the dialog and the id it holds go with it. The id then
        // finds the line in the scratch table.
        addedLine = d.AddedLineId();
    }
    const QSqlRecord added = scratchLine(addedLine);
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(Quantity::fromVariant(added.value(QStringLiteral("xssl"))), Quantity::fromInt(2));
    EXPECT_EQ(added.value(QStringLiteral("xfdz")).toInt(), 1);
    EXPECT_EQ(added.value(QStringLiteral("xfjb")).toInt(), 1);

    // Quantity page: the arrows stay in the box; F2 confirms from any box.
    massage.technicianItem = false;
    massage.marketPrice = true;
    TFxgxfsl d(*fdm, login, loaded, massage);
    showActive(d);
    ASSERT_FALSE(HasFatalFailure());
    d.RzEdit3->setFocus();
    // The cursor is set to the start so that Right has room to move. Reaching 1 with both boxes
    // unchecked shows that the key worked in the text and did not toggle.
    d.RzEdit3->setCursorPosition(0);
    QTest::keyClick(d.RzEdit3, Qt::Key_Right);
    EXPECT_EQ(d.RzEdit3->cursorPosition(), 1);
    EXPECT_FALSE(d.RzCheckBox1->isChecked());
    EXPECT_FALSE(d.RzCheckBox2->isChecked());
    QTest::keyClick(d.RzEdit3, Qt::Key_Return);
    ASSERT_TRUE(d.RzEdit4->hasFocus());
    QTest::keyClick(d.RzEdit4, Qt::Key_Return);
    ASSERT_TRUE(d.RzEdit7->hasFocus());
    QTest::keyClick(d.RzEdit7, Qt::Key_F2);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The second dialog has to add a line of its own instead of changing the first one, and with
    // the box unchecked its xfdz is 0.
    EXPECT_NE(d.AddedLineId(), addedLine);
    EXPECT_EQ(scratchLine(d.AddedLineId()).value(QStringLiteral("xfdz")).toInt(), 0);
}
}  // namespace
