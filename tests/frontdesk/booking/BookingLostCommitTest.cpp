/*
 * Books an item through a connection that is cut around the COMMIT and compares what the cashier
 * is told with what the table holds. SetUp seeds a category, an item and an occupied tag and books
 * one line undisturbed, so a count of 2 later means the booking under test is stored once. Each
 * test arms the cut on the relay, books through fdm, and counts through Direct(). One test calls
 * BookItem itself, the other goes through the dialog.
 */
#include "booking/ItemBooking.h"
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "orders/TFxfsl.h"
#include "support/ModalHelper.h"
#include "support/PrivatePostgres.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// A booking whose link a relay cuts at the COMMIT: the cashier reads whether it was saved, and
// the line is there once.
namespace {

class BookingLostCommitTest : public RelayedServerTest {
protected:
    void SetUp() override
    {
        RelayedServerTest::SetUp();
        // A skip or fatal failure in the base SetUp ends that function but not this one, so
        // without this return the seeding would go on with no server behind it.
        if (IsSkipped() || HasFatalFailure()) return;
        TFdm& d = Direct();
        d.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('YL', ?, 'XYL')"), {QStringLiteral("饮料")});
        d.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj, xmxs, xmUse) "
                             "VALUES ('YL01', ?, 'KL', ?, 'YL', 6.00, 1, 5)"),
              {QStringLiteral("可乐"), QStringLiteral("瓶")});
        d.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, Deskzsp, Deskstatus, Deskusing) "
                             "VALUES ('G1', ?, '01', 'G1', 1, ?)"),
              {QStringLiteral("男宾手牌"), QStringLiteral("占用")});
        // This booking runs before a cut is armed. It shows that the seeded rows are enough to
        // book and sets the starting count of 1.
        ASSERT_TRUE(book().ok);
        ASSERT_EQ(lines(), 1);
    }
    BookingResult book()
    {
        ItemBooking b;
        b.tag = QStringLiteral("G1");
        b.item = QStringLiteral("YL01");
        b.quantity = Quantity::fromString(QStringLiteral("1"));
        return BookItem(*fdm, {QStringLiteral("001"), QStringLiteral("01"), false}, b);
    }
    int lines() { return Direct().Scalar(QStringLiteral("SELECT count(*) FROM TLbxf WHERE xfhb = 'G1'")).toInt(); }
};

TEST_F(BookingLostCommitTest, TheCashierReadsWhetherTheBookingWasSaved)
{
    // The cases share one database and run in order. The first raises the count from 1 to 2; the
    // second saves nothing, so 2 is expected again.
    struct Case { CommitRelay::Cut cut; bool saved; const char* words; int lines; };
    const Case cases[] = {
        {CommitRelay::Cut::AnswerToCommit, true, "已保存", 2},
        {CommitRelay::Cut::BeforeCommit, false, "未保存，请重试", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Each case gets a relay of its own, so Cuts() reads 1 both times instead of adding up.
        NewRelay().CutNextCommit(c.cut);
        const BookingResult result = book();
        EXPECT_EQ(relay->Cuts(), 1);
        EXPECT_EQ(result.ok, c.saved);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.words))) << result.message.toStdString();
        EXPECT_EQ(lines(), c.lines);
        if (c.saved) {
            ASSERT_EQ(result.lineIds.size(), 1);
            // The id handed to the cashier must be that of a stored row, even though the answer to
            // the COMMIT never arrived.
            EXPECT_TRUE(Direct().Scalar(QStringLiteral("SELECT 1 FROM TLbxf WHERE Pkid = ?"), {result.lastLineId()}).isValid());
        }
    }
}

// The cashier books a line by the keys of the add dialog, the relay drops the answer to its
// COMMIT: the dialog says the line was saved before it closes as on any booking.
TEST_F(BookingLostCommitTest, TheAddDialogSaysSavedAndClosesAsOnAnyBooking)
{
    LoginState login;
    login.OperatorCode = QStringLiteral("001");
    login.AreaCode = QStringLiteral("01");
    TFxfsl dialog(OrderDesk{*fdm, login, {}, {}, {}});
    dialog.labsph->setText(QStringLiteral("G1"));
    dialog.labbm->setText(QStringLiteral("YL01"));
    dialog.RzEdit3->setText(QStringLiteral("6.00"));
    dialog.ShowPage(false);
    dialog.show();
    dialog.activateWindow();
    // The key presses below depend on keyboard focus, which a window has only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Armed after the dialog is open and just before the keys that book, so that the cut falls on
    // the booking's COMMIT.
    relay->CutNextCommit(CommitRelay::Cut::AnswerToCommit);
    QTest::keyClick(dialog.RzEdit8, Qt::Key_Return);
    QString told;
    // The answer is lined up before the Return that books: a modal box holds that key press until
    // someone closes it. The text of the box ends up in told.
    AnswerModals({ClickButton(QStringLiteral("OK"), &told)});
    QTest::keyClick(dialog.RzEdit4, Qt::Key_Return);
    EXPECT_EQ(relay->Cuts(), 1);
    EXPECT_TRUE(told.contains(u"已保存")) << told.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(lines(), 2);
}

}  // namespace
