/*
 * Drives the order window through its buttons, menus, grids and keys, and checks both what it
 * shows and what the booked lines hold afterwards. Tests that need lines book them first and then
 * call open(), so the window lists them from the start. open() builds the window on tag G2 for an
 * operator holding just the rights the test names. A modal window keeps the call that raised it
 * from returning, so its answer is queued with AnswerModals before the click or key.
 * PendingModalActions() at zero afterwards shows that the queued answers were used.
 */
#include "../OrderFixture.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "orders/OrderLines.h"
#include "orders/TFzjxf.h"
#include "orders/TFxftd.h"
#include "login/TFczyyz.h"
#include "support/Operators.h"
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include "support/ModalHelper.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class OrderWindowTest : public OrderTest {
protected:
    // Rewritten by open(), so in a test that opens several windows it describes the operator of
    // the latest one.
    LoginState login;
    // Set by the callback that open() puts into the desk. While it is empty, no checkout has been
    // requested.
    QString checkoutTag;

    // The names in rights must be ones that Flag() knows, because its result is dereferenced at
    // once. An empty list gives an operator without any of the rights tested here.
    std::unique_ptr<TFzjxf> open(const QStringList& rights)
    {
        login.OperatorCode = QStringLiteral("001");
        login.AreaCode = QStringLiteral("01");
        login.StockKeeping = true;
        // The loop below switches rights on and never off, so it has to start from a fresh set.
        // Otherwise xgzd, granted in one round of the rights test, would still show N11 in the
        // later round that expects it hidden.
        login.OperatorRights = OperatorRights();
        for (const QString& r : rights) *login.OperatorRights.Flag(r) = true;
        // The callback captures this, so the window must not outlive the fixture. The tests hold
        // it in a local unique_ptr, which is gone before the fixture is.
        OrderDesk desk{*fdm, login, [this](const QString& tag) { checkoutTag = tag; }, {}, {}};
        return std::make_unique<TFzjxf>(desk, QStringLiteral("G2"), nullptr);
    }
};
DB_TEST_SUITE(OrderWindowTest);

// Takes one right at a time and opens the window without it and then with it, so a control that
// ignores its right fails one of the two rounds.
TEST_P(OrderWindowTest, RightsGovernButtonsAndMenus)
{
    struct Case { const char* right; const char* control; bool isAction; };
    // N11 is listed twice because either xgzd or bdqxd is enough on its own to show it.
    for (const Case& c : {Case{"xftd", "RzBitBtn1", false}, Case{"xfsc", "RzBitBtn2", false}, Case{"sfjz", "RzBitBtn4", false},
                          Case{"jzdcx", "N23", true}, Case{"fwtccx", "N24", true}, Case{"xmxscx", "N25", true},
                          Case{"fkfsmx", "N26", true}, Case{"xgzd", "N11", true}, Case{"bdqxd", "N11", true}}) {
        for (const bool granted : {false, true}) {
            auto w = open(granted ? QStringList{QString::fromLatin1(c.right)} : QStringList{});
            const QString name = QString::fromLatin1(c.control);
            // A missing right hides a menu entry but only greys a button, hence the two different
            // questions. Neither answer depends on the window being on screen, so it is not shown
            // here.
            const bool on = c.isAction ? w->findChild<QAction*>(name)->isVisible() : w->findChild<QPushButton*>(name)->isEnabled();
            EXPECT_EQ(on, granted) << c.right;
        }
    }
}

TEST_P(OrderWindowTest, QueryMenusOpenTheirWindows)
{
    auto w = open({QStringLiteral("jzdcx"), QStringLiteral("fwtccx"), QStringLiteral("xmxscx"), QStringLiteral("fkfsmx")});
    for (const auto& [menu, window] : {std::pair{"N23", "TFjzdtj"}, std::pair{"N24", "TFygtctj"},
                                       std::pair{"N25", "TFxfmxcx"}, std::pair{"N26", "TFfkfsmx"}}) {
        // Receives the class name of the window that came up. It is declared inside the loop, so a
        // menu that opens nothing cannot pass on the name left by the one before.
        QString opened;
        AnswerModals({CloseWindow(&opened)});
        w->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        EXPECT_EQ(PendingModalActions(), 0) << menu;
        EXPECT_EQ(opened, QString::fromLatin1(window)) << menu;
    }
}

TEST_P(OrderWindowTest, TheCheckoutMenuNeedsTheCheckoutRightAsTheButtonDoes)
{
    // Without the right, checkout is tried by menu, by handler and by F6, and none of them may
    // reach the callback.
    auto refused = open({});
    EXPECT_FALSE(refused->N19->isEnabled());
    refused->N19->trigger();
    // Calling the handler directly goes past the greyed button, so this passes only if the handler
    // checks the right itself.
    refused->RzBitBtn4Click();
    QTest::keyClick(refused.get(), Qt::Key_F6);
    EXPECT_TRUE(checkoutTag.isEmpty());
    // Zero is the result of a dialog that was never accepted, so the refused attempts have not
    // finished the window either.
    EXPECT_EQ(refused->result(), 0);

    auto allowed = open({QStringLiteral("sfjz")});
    ASSERT_TRUE(allowed->N19->isEnabled());
    allowed->N19->trigger();
    EXPECT_EQ(checkoutTag, "G2");
}

// F5 opens the transfer on the window's own tag: the lines it offers to move are the tag's.
TEST_P(OrderWindowTest, TheTransferOpensOnTheWindowsTag)
{
    // Two lines on G2 give the transfer a count of 2, which an empty list or one opened on a tag
    // without lines would not show.
    book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    book(QStringLiteral("G2"), QStringLiteral("MP03"), QStringLiteral("1"));
    auto w = open({});
    // Starts at -1 so that a transfer window that never opened, or one without the list, is told
    // apart from an empty list, which would give 0.
    int offered = -1;
    AnswerModals({[&offered](QWidget* modal) {
        const auto* lines = modal->findChild<QTreeWidget*>(QStringLiteral("RzListView1"));
        offered = lines ? lines->topLevelItemCount() : -1;
        modal->close();
    }});
    QTest::keyClick(w.get(), Qt::Key_F5);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(offered, 2);
}

TEST_P(OrderWindowTest, ListsTheTagsLinesAndMarksThemSentOnClose)
{
    // book() returns the key of the new line, and line(id) reads the stored line back by it, so
    // the checks below look at the database and not at the grid.
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    auto w = open({QStringLiteral("xfsc")});
    ASSERT_EQ(w->DBGridEh1->rowCount(), 1);
    // The quantity button works on the selected row, so the row is chosen first. The line was
    // booked with 1 and the click makes it 2.000.
    w->DBGridEh1->selectRow(0);
    w->RzBitBtn7Click();
    EXPECT_EQ(line(id).xssl->toString(), "2.000");
    // KL are the initials of 可乐, the item booked here as YL01. The search narrows the item grid to
    // that one row.
    w->RzEdit2->setText(QStringLiteral("KL"));
    EXPECT_EQ(w->DBGridEh2->rowCount(), 1);
    // Leaving the window is what marks the line: xfld is read from the database after reject().
    w->reject();
    EXPECT_TRUE(line(id).xfld);
}

// 赠送 refuses a line that may not be given before it asks: the cashier reads the refusal and is
// asked nothing; a line that may be given is asked about and then given.
TEST_P(OrderWindowTest, AGiftIsRefusedBeforeTheQuestion)
{
    // Sets up one line for each outcome: already given, fully refunded, an item that may not be
    // given, and a cola that may.
    const QString given = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    ASSERT_TRUE(GiveLine(*fdm, stockDesk, given).ok);
    const QString refunded = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    // The refund takes the whole quantity of 1, so nothing is left on this line to give. It also
    // creates the separate refund line that RefundKey(refunded, 1) names below.
    ASSERT_TRUE(RefundConsumption(*fdm, stockDesk, refunded, QStringLiteral("1"), QStringLiteral("坏了")).ok);
    const QString towel = book(QStringLiteral("G2"), QStringLiteral("MP03"), QStringLiteral("1"));
    const QString cola = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"));
    auto w = open({});
    // Finds a line by its key in whichever cell holds it, so the test depends on neither the row
    // order nor the column layout. It returns false when the key is not listed, and the callers
    // assert on that.
    const auto choose = [&](const QString& lineId) {
        for (int row = 0; row < w->DBGridEh1->rowCount(); ++row)
            for (int col = 0; col < w->DBGridEh1->columnCount(); ++col)
                if (w->DBGridEh1->item(row, col) && w->DBGridEh1->item(row, col)->text().trimmed() == lineId) {
                    w->DBGridEh1->selectRow(row);
                    return true;
                }
        return false;
    };
    struct Case {
        QString line;
        const char* box;  // the window that tells
        QString words;
    };
    // The refund line and the line it was taken from are refused with different words, and the
    // latter in another window class.
    const Case cases[] = {
        {RefundKey(refunded, 1), "QMessageBox", RefundedNoGiftText.toString()},
        {given, "QMessageBox", AlreadyGivenText.toString()},
        {refunded, "TFWxts", NothingToGiveText.toString()},
        {towel, "QMessageBox", QStringLiteral("毛巾 不是可赠送的项目！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        ASSERT_TRUE(choose(c.line));
        // Kept for comparison, because a gift changes the stored name and amount: 可乐 becomes 可乐(赠)
        // with amount zero. A refusal has to leave both as they were.
        const ConsumptionLine before = line(c.line);
        QString box, words;
        // The class is read before the click, since the two kinds of window are closed by
        // different buttons: SpeedButton1 in TFWxts and OK in a message box. The click also stores
        // the text in words.
        AnswerModals({[&](QWidget* modal) {
            box = QString::fromLatin1(modal->metaObject()->className());
            ClickButton(box == u"TFWxts" ? QStringLiteral("SpeedButton1") : QStringLiteral("OK"), &words)(modal);
        }});
        w->RzBitBtn11->click();
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(box, QString::fromLatin1(c.box)) << "the first window is the refusal, not the question";
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(line(c.line).xmmc, before.xmmc);
        EXPECT_EQ(line(c.line).xfje, before.xfje);
    }

    ASSERT_TRUE(choose(cola));
    QString question;
    // For a line that may be given the first window is the question, and SpeedButton1 says yes to
    // it.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &question)});
    w->RzBitBtn11->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(question, QStringLiteral("真的要赠送 可乐"));
    EXPECT_EQ(line(cola).xmmc, QStringLiteral("可乐(赠)"));
    EXPECT_TRUE(line(cola).xmzs);
    EXPECT_TRUE(line(cola).xfje->isZero());
}

// After a delete the list comes back on the line the cashier last edited, not on the top.
TEST_P(OrderWindowTest, ADeleteLeavesTheListOnTheLineLastEdited)
{
    // The same item is booked three times and stays three separate rows, which the count of 3
    // below confirms.
    for (const char* quantity : {"1", "2", "3"}) book(QStringLiteral("G2"), QStringLiteral("YL01"), QString::fromLatin1(quantity));
    auto w = open({QStringLiteral("xfsc")});
    ASSERT_EQ(w->DBGridEh1->rowCount(), 3);
    // Row 1 is neither the top nor the row deleted later, so ending up on it can only come from
    // remembering the edit.
    w->DBGridEh1->selectRow(1);
    // Escape leaves the edit without a change, and the line still counts as the one last edited.
    AnswerModals({[](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }});
    w->EditCurrentLine();
    EXPECT_EQ(PendingModalActions(), 0);

    w->DBGridEh1->selectRow(2);
    // F4 asks before it deletes, and this queued click is the yes.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    QTest::keyClick(w.get(), Qt::Key_F4);
    EXPECT_EQ(PendingModalActions(), 0);
    ASSERT_EQ(w->DBGridEh1->rowCount(), 2);
    // Deleting row 2 leaves rows 0 and 1. The edited line was above the deleted one, so it is
    // still row 1, while a list that went back to the top would report 0.
    EXPECT_EQ(w->DBGridEh1->currentRow(), 1);
}

// F3 without the refund right: another operator with the right allows it and the refund
// dialog opens; a cancelled authorisation leaves the button off and opens nothing.
TEST_P(OrderWindowTest, F3WithoutTheRightAsksAnotherOperator)
{
    // Operator 009 holds the refund right that the operator at the window lacks, so this code and
    // password can authorise the refund.
    AddOperator(*fdm, QStringLiteral("009"), QStringLiteral("pw"), QStringList{QStringLiteral("xftd")});
    book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    auto w = open({});
    ASSERT_FALSE(w->RzBitBtn1->isEnabled());

    // RzBitBtn2 cancels the authorisation. Just one answer is queued, as no refund dialog may
    // follow.
    AnswerModals({ClickButton(QStringLiteral("RzBitBtn2"))});
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(w->RzBitBtn1->isEnabled());

    QString opened;
    // The two answers are used in order: first the authorisation is filled in and confirmed, then
    // the refund dialog is recorded and closed. An ASSERT in the lambda leaves only the lambda, so
    // the checks after the key press still run.
    AnswerModals({[](QWidget* modal) {
                      auto* authorise = qobject_cast<TFczyyz*>(modal);
                      ASSERT_NE(authorise, nullptr);
                      authorise->RzEdit1->setText(QStringLiteral("009"));
                      authorise->RzEdit3->setText(QStringLiteral("pw"));
                      authorise->RzBitBtn1Click();
                  },
                  CloseWindow(&opened)});
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(opened, "TFxftd");
    // The button stays enabled after the dialog has closed, unlike after the cancelled attempt
    // above.
    EXPECT_TRUE(w->RzBitBtn1->isEnabled());
}

// A refund without a reason: after the tip the focus is in the reason box, so the "7" typed next is
// the reason and the quantity stays 1.
TEST_P(OrderWindowTest, AfterAMissingReasonTheKeysGoToTheReason)
{
    // A quantity of 2 leaves room for a refund of 1, so the key typed later decides between a
    // reason and another quantity.
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("2"));
    auto w = open({QStringLiteral("xftd")});
    w->DBGridEh1->selectRow(0);
    QString tip;
    // The first answer runs while the refund dialog is open and itself raises the tip, which the
    // second answer closes before the inner key press returns.
    AnswerModals({[&](QWidget* modal) {
                      auto* refund = qobject_cast<TFxftd*>(modal);
                      ASSERT_NE(refund, nullptr);
                      QTest::keyClick(refund->RzEdit3, Qt::Key_Return);  // quantity 1, on to the reason
                      QTest::keyClick(refund->focusWidget(), Qt::Key_Return);  // no reason: the tip
                      // The focus is asked for again after the tip, because where it went is the
                      // point of the test. The keys go to that widget and not to a named one.
                      QWidget* next = refund->focusWidget();
                      QTest::keyClicks(next, QStringLiteral("7"));
                      QTest::keyClick(next, Qt::Key_Return);
                      // An accepted refund has already closed the dialog. If it is still open, it
                      // must be rejected here, or the F3 key press below would not return.
                      if (refund->isVisible()) refund->reject();
                  },
                  ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(tip, RefundReasonEmptyText.toString());
    // The refund is a line of its own, stored under the original key plus T, with the refunded
    // quantity 1 as -1.000.
    ASSERT_TRUE(lineExists(id + QStringLiteral("T")));
    EXPECT_EQ(line(id + QStringLiteral("T")).xssl->toString(), "-1.000");
}

TEST_P(OrderWindowTest, KeysOfTheSearchBoxAndTheGroupList)
{
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    auto w = open({});
    w->show();
    // The search box has the keys, but plus and minus act on the row selected here.
    w->DBGridEh1->selectRow(0);
    // "+" typed into the search box raises the line and is not typed.
    QTest::keyClick(w->RzEdit2, Qt::Key_Plus);
    EXPECT_EQ(line(id).xssl->toString(), "2.000");
    EXPECT_TRUE(w->RzEdit2->text().isEmpty());
    QTest::keyClick(w->RzEdit2, Qt::Key_Minus);
    EXPECT_EQ(line(id).xssl->toString(), "1.000");

    // G1 and G2 are the two entries. Return on G1 moves the window to that tag.
    ASSERT_EQ(w->RzListView1->count(), 2);
    const QList<QListWidgetItem*> g1 = w->RzListView1->findItems(QStringLiteral("G1"), Qt::MatchExactly);
    ASSERT_EQ(g1.size(), 1);
    w->RzListView1->setCurrentItem(g1.front());
    QTest::keyClick(w->RzListView1, Qt::Key_Return);
    EXPECT_EQ(w->labsp->text(), "G1");
    // The line was booked on G2, so after the move to G1 the grid must be empty. Rows left here
    // would be those of the former tag.
    EXPECT_EQ(w->DBGridEh1->rowCount(), 0);
}

// The category panel follows System.ini zjxf_close; the hot spot flips it and keeps the choice.
TEST_P(OrderWindowTest, TheCategoryPanelKeepsItsState)
{
    // Writes the starting state explicitly, so the test does not depend on a choice stored
    // earlier.
    fdm->Ini().writeBool(QStringLiteral("zjxf_close"), false, QStringLiteral("zjxf_close"));
    auto w = open({});
    // The window is never shown here, so isVisible() would be false in either state. isVisibleTo()
    // tells whether the panel would appear along with its window.
    EXPECT_FALSE(w->RzSizePanel1->isVisibleTo(w.get()));
    w->HotSpot->click();
    EXPECT_TRUE(w->RzSizePanel1->isVisibleTo(w.get()));
    EXPECT_TRUE(fdm->Ini().readBool(QStringLiteral("zjxf_close"), false, QStringLiteral("zjxf_close")));
    // The second click stores the hidden state again, and a newly built window has to start from
    // it.
    w->HotSpot->click();
    auto again = open({});
    EXPECT_FALSE(again->RzSizePanel1->isVisibleTo(again.get()));
    // Every category node carries a picture.
    QTreeWidgetItemIterator node(again->RzTreeView1);
    for (; *node; ++node) EXPECT_FALSE((*node)->icon(0).isNull()) << (*node)->text(0).toStdString();
}

}  // namespace
