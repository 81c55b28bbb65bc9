/*
 * Drives the take-out window and its checkout by keys, clicks and queued answers to modal windows,
 * on the basket the fixture booked. open fills the login and shows the main window; F6 there opens
 * the checkout, and its key click returns only after that closes, so the answers have to be queued
 * first. Some tests build the checkout directly to reach its own checks without the main window in
 * between. The tables are read afterwards to confirm what the windows did.
 */
#include "TakeoutFixture.h"
#include "app/WindowPlacement.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "support/ModalHelper.h"
#include "takeout/TFwmgl.h"
#include "takeout/TFwmsf.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

namespace {

class TakeoutWindowTest : public TakeoutTest {
protected:
    LoginState login;
    // Counts the calls to the drawer callback that open hands to the window.
    int drawerOpened = 0;

    // Fills login before the window is built. Since login is a member, it stays filled after the
    // window is gone, and tests that need just a checkout call open and drop the result.
    std::unique_ptr<TFwmgl> open(bool mayCheckOut)
    {
        login.OperatorCode = QStringLiteral("001");
        login.AreaCode = QStringLiteral("01");
        login.StationCode = QStringLiteral("0101");
        login.StockKeeping = true;
        login.ScratchTableName = TFdm::ScratchTableName(login.OperatorCode);
        // Starts from fresh rights, so the checkout flag is set only when this call asks for it.
        login.OperatorRights = OperatorRights();
        if (mayCheckOut) *login.OperatorRights.Flag(QStringLiteral("sfjz")) = true;
        auto w = std::make_unique<TFwmgl>(TakeoutDesk{*fdm, login, [this] { ++drawerOpened; }});
        w->show();
        w->activateWindow();
        // Focus and key handling depend on an active window, so wait for it before sending keys.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
};
DB_TEST_SUITE(TakeoutWindowTest);

TEST_P(TakeoutWindowTest, BooksDeletesAndSettlesTheBasket)
{
    auto w = open(true);
    EXPECT_EQ(w->windowTitle(), "前台外卖管理");
    EXPECT_EQ(w->DBGridEh1->rowCount(), 3);
    EXPECT_EQ(w->labhj->text(), "46.20");  // 12.00 + 0 + 34.20 as charged
    w->RzEdit2->setText(QStringLiteral("GZ"));
    ASSERT_EQ(w->DBGridEh2->rowCount(), 1);
    EXPECT_EQ(w->labdw->text(), "杯");
    QTest::keyClick(w->RzEdit2, Qt::Key_Return);
    EXPECT_TRUE(w->RzEdit3->hasFocus());
    w->RzEdit3->setText(QStringLiteral("2"));
    QTest::keyClick(w->RzEdit3, Qt::Key_Return);  // one item listed: added
    ASSERT_EQ(w->DBGridEh1->rowCount(), 4);
    EXPECT_EQ(w->DBGridEh1->item(0, 0)->text(), "果汁");  // newest first
    // Two of the juice at 3.33 add 6.66: 46.20 + 6.66 = 52.86. The entry boxes then go back to
    // quantity 1 and an empty search, which lists all items again.
    EXPECT_EQ(w->labhj->text(), "52.86");
    EXPECT_EQ(w->RzEdit3->text(), "1");
    EXPECT_TRUE(w->RzEdit2->text().isEmpty());
    EXPECT_GT(w->DBGridEh2->rowCount(), 1);

    // The newest line is in row 0, so this removes the juice just added and brings the due back to
    // 46.20 for the checkout below.
    w->DBGridEh1->selectRow(0);
    w->RzToolButton1Click();
    EXPECT_EQ(w->DBGridEh1->rowCount(), 3);

    QTest::keyClick(w->RzEdit2, Qt::Key_Delete);
    EXPECT_EQ(drawerOpened, 1);

    QString change;
    AnswerModals({[&](QWidget* modal) {
        auto* checkout = qobject_cast<TFwmsf*>(modal);
        ASSERT_NE(checkout, nullptr);
        EXPECT_EQ(checkout->RzEdit3->text(), "52.00");
        EXPECT_EQ(checkout->RzEdit4->text(), "5.80");
        EXPECT_EQ(checkout->RzEdit5->text(), "46.20");
        EXPECT_EQ(checkout->RzComboBox1->currentText(), "现金");
        checkout->RzEdit6->setText(QStringLiteral("50"));
        // Read before "+" is pressed, because settling closes the checkout. 50 - 46.20 = 3.80.
        change = checkout->labzl->text();
        QTest::keyClick(checkout->RzEdit6, Qt::Key_Plus);  // settles
    }});
    QTest::keyClick(w.get(), Qt::Key_F6);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(change, "3.80");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(basketSize(), 0);
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 1);
    EXPECT_EQ(Money::fromVariant(fdm->Scalar(QStringLiteral("SELECT fkje FROM Fkmx"))).toString(), "46.20");
}

TEST_P(TakeoutWindowTest, TheCheckoutOffersNoMethodThatMovesABalance)
{
    auto w = open(true);
    QStringList offered;
    AnswerModals({[&](QWidget* modal) {
        auto* checkout = qobject_cast<TFwmsf*>(modal);
        ASSERT_NE(checkout, nullptr);
        // The slash key in the payment box jumps to the list of methods.
        QTest::keyClick(checkout->RzEdit6, Qt::Key_Slash);
        EXPECT_TRUE(checkout->RzComboBox1->hasFocus());
        for (int i = 0; i < checkout->RzComboBox1->count(); ++i) offered << checkout->RzComboBox1->itemText(i);
        // Escape leaves without settling, so the basket still holds its three lines at the end.
        QTest::keyClick(checkout, Qt::Key_Escape);
    }});
    QTest::keyClick(w.get(), Qt::Key_F6);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(offered.contains(QStringLiteral("现金")));
    for (const char* moving : {"会员卡", "次卡", "挂账"}) EXPECT_FALSE(offered.contains(QString::fromUtf8(moving))) << moving;
    EXPECT_EQ(basketSize(), 3);
}

TEST_P(TakeoutWindowTest, CheckoutNeedsTheRightAndDeleteAllAsksFirst)
{
    auto w = open(false);
    EXPECT_FALSE(w->RzToolButton4->isEnabled());
    // No answer is queued: without the sfjz right the key must not bring up a checkout at all.
    QTest::keyClick(w.get(), Qt::Key_F6);  // nothing opens
    EXPECT_TRUE(w->isVisible());

    QString asked;
    // SpeedButton2 declines the question and keeps the basket; SpeedButton1 further down confirms
    // it.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton2"), &asked)});
    w->RzToolButton2Click();
    EXPECT_EQ(asked, "真的要全部删除吗？");
    EXPECT_EQ(basketSize(), 3);
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    w->RzToolButton2Click();
    EXPECT_EQ(basketSize(), 0);
    EXPECT_EQ(w->DBGridEh1->rowCount(), 0);
    // Emptying the basket returns the 2 booked in SetUp, from 8 back to 10.
    EXPECT_EQ(stock().toString(), "10.000");
}

TEST_P(TakeoutWindowTest, AShortPaymentKeepsTheCheckoutOpen)
{
    open(true);
    TFwmsf checkout(TakeoutDesk{*fdm, login, {}});
    // 40 is below the due of 46.20. The checkout must tell the cashier and stay unsettled, with no
    // bill written.
    checkout.RzEdit6->setText(QStringLiteral("40"));
    QString tip;
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    checkout.RzBitBtn6Click();
    EXPECT_EQ(tip, "付款金额不足！");
    EXPECT_FALSE(checkout.Settled());
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 0);
}

// An emptied basket is refused with a word, by F6 in the take-out window and by the checkout
// itself when the basket was emptied before it opened: no bill of 0.00 with no line and no payment.
TEST_P(TakeoutWindowTest, AnEmptiedBasketIsNotSettled)
{
    auto w = open(true);
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    w->RzToolButton2Click();
    ASSERT_EQ(basketSize(), 0);
    QString seen;
    // Whatever comes is answered as the cashier would: a checkout is settled by "+", a tip closed.
    const ModalAction answer = [&seen](QWidget* modal) {
        // Keeps the object name first and replaces it with the tip's text when there is one. If a
        // checkout opened instead of the tip, seen would hold its name and the comparison would
        // fail.
        seen = modal->objectName();
        if (qobject_cast<TFwmsf*>(modal)) QTest::keyClick(modal, Qt::Key_Plus);
        else if (auto* tip = modal->findChild<QLabel*>(QStringLiteral("labtip"))) seen = tip->text();
        // A window left open would block the key click that raised it.
        if (modal->isVisible()) QTest::keyClick(modal, Qt::Key_Escape);
    };
    AnswerModals({answer});
    QTest::keyClick(w.get(), Qt::Key_F6);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, "没有要结账的项目！");
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 0);

    // Built straight on the emptied basket, which passes by the main window's own refusal and
    // tests the checkout's.
    TFwmsf checkout(TakeoutDesk{*fdm, login, {}});
    checkout.show();
    checkout.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&checkout));
    // Cleared so that the text of the first tip cannot satisfy the second check.
    seen.clear();
    AnswerModals({answer});
    QTest::keyClick(checkout.RzEdit6, Qt::Key_Plus);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(seen, "没有要结账的项目！");
    EXPECT_FALSE(checkout.Settled());
    EXPECT_EQ(rows(QStringLiteral("Jzzd")), 0);
    EXPECT_EQ(rows(QStringLiteral("Fkmx")), 0);
}

// The payment takes an amount to the cent as typed: "50.5" stays 50.5, with no box taking the keys
// after the point; a second point, a third decimal or a comma is not taken. In the member card box
// a point is swallowed without a word.
TEST_P(TakeoutWindowTest, APointInThePaymentIsTakenAsTyped)
{
    open(true);
    TFwmsf checkout(TakeoutDesk{*fdm, login, {}});
    checkout.show();
    checkout.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&checkout));
    ASSERT_TRUE(checkout.RzEdit6->hasFocus());
    QString tip;
    // Queued to catch a box that should not come; one action still pending after the typing proves
    // that none did.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    QTest::keyClicks(checkout.RzEdit6, QStringLiteral("50.5"));
    EXPECT_EQ(checkout.RzEdit6->text(), "50.5");
    QTest::keyClicks(checkout.RzEdit6, QStringLiteral(".,"));
    // The 0 completes the cents and gives 50.50; the 1 would be a third decimal and is dropped.
    QTest::keyClicks(checkout.RzEdit6, QStringLiteral("01"));
    EXPECT_EQ(checkout.RzEdit6->text(), "50.50");
    EXPECT_EQ(PendingModalActions(), 1);
    EXPECT_TRUE(tip.isEmpty());
    AnswerModals({});
    const Money due = Money::fromEntry(checkout.RzEdit5->text());
    // Change follows the typing: 50.50 - 46.20 = 4.30.
    EXPECT_EQ(checkout.labzl->text(), (Money::fromCents(5050) - due).toString());

    // F2 moves to the member card box, where the point is dropped and 8.8 becomes 88. The queued
    // close is again expected to stay unused.
    QTest::keyClick(&checkout, Qt::Key_F2);
    ASSERT_TRUE(checkout.RzEdit1->hasFocus());
    AnswerModals({CloseWindow()});
    QTest::keyClicks(checkout.RzEdit1, QStringLiteral("8.8"));
    EXPECT_EQ(PendingModalActions(), 1);
    EXPECT_EQ(checkout.RzEdit1->text(), "88");
    AnswerModals({});
}

// A click into the quantity box, still holding its "1", selects it: the 2 typed then is the
// quantity booked, not 12.
TEST_P(TakeoutWindowTest, AClickIntoThePresetQuantityReplacesIt)
{
    auto w = open(true);
    w->RzEdit2->setText(QStringLiteral("GZ"));
    ASSERT_TRUE(w->RzEdit2->hasFocus());
    ASSERT_EQ(w->RzEdit3->text(), "1");
    // Clicks near the right edge, past the "1". A plain click there would put the caret behind it,
    // and typing 2 would make 12.
    QTest::mouseClick(w->RzEdit3, Qt::LeftButton, {}, QPoint(w->RzEdit3->width() - 4, w->RzEdit3->height() / 2));
    ASSERT_TRUE(w->RzEdit3->hasFocus());
    QTest::keyClick(w->RzEdit3, Qt::Key_2);
    QTest::keyClick(w->RzEdit3, Qt::Key_Return);
    // The fixture books no YL02, so this reads the one line just added.
    EXPECT_EQ(Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT xssl FROM TLbxf WHERE xmbm = 'YL02'"))).toString(),
              "2.000");
}

// The take-out checkout opens centred over the take-out window, wherever that window stands,
// and inside the screen with its frame.
TEST_P(TakeoutWindowTest, TheCheckoutOpensCentredOverTheTakeoutWindow)
{
    // Declared before the window, so the placement rule outlives it and is removed at the end of
    // the test.
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto w = open(true);
    // Moves the window to a known place, so the check follows the window and not a default
    // position.
    w->setGeometry(300, 260, 700, 480);
    QRect shown;
    AnswerModals({[&](QWidget* modal) {
        shown = modal->geometry();
        modal->close();
    }});
    QTest::keyClick(w.get(), Qt::Key_F6);
    ASSERT_EQ(PendingModalActions(), 0);
    // Centring halves odd sizes, so up to two pixels of difference are accepted. The geometry has
    // no frame, which is why the margins are added before the check against the screen.
    EXPECT_LE((shown.center() - w->geometry().center()).manhattanLength(), 2) << shown.x() << ',' << shown.y();
    EXPECT_TRUE(screen.contains(shown.marginsAdded(FrameAllowance)));
}

}  // namespace
