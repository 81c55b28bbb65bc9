/*
 * Drives the order window of tag G2 as an operator would and checks which controls the operator's
 * rights unlock, which windows the menus open and what happens to the booked lines. Each test
 * opens the window through open(), which sets the login first, since the rights have to be in
 * place when the window is built. The checkout is replaced by a callback that only records the
 * tag.
 */
#include "OrderFixture.h"
#include "login/LoginState.h"
#include "orders/OrderLines.h"
#include "orders/TFzjxf.h"
#include "support/ModalHelper.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class OrderWindowTest : public OrderTest {
protected:
    LoginState login;
    QString checkoutTag;

    std::unique_ptr<TFzjxf> open(const QStringList& rights)
    {
        login.OperatorCode = QStringLiteral("001");
        login.AreaCode = QStringLiteral("01");
        login.StockKeeping = true;
        // The rights are reset on each call, so those of an earlier window do not carry over
        // within a test.
        login.OperatorRights = OperatorRights();
        // Each name must be one that Flag knows, because its result is dereferenced unchecked.
        for (const QString& r : rights) *login.OperatorRights.Flag(r) = true;
        OrderDesk desk{*fdm, login, [this](const QString& tag) { checkoutTag = tag; }, {}, {}};
        return std::make_unique<TFzjxf>(desk, QStringLiteral("G2"), nullptr);
    }
};
DB_TEST_SUITE(OrderWindowTest);

TEST_P(OrderWindowTest, RightsGovernButtonsAndMenus)
{
    struct Case { const char* right; const char* control; bool isAction; };
    // N11 is listed with two rights: either one alone is enough to show it.
    for (const Case& c : {Case{"xftd", "RzBitBtn1", false}, Case{"xfsc", "RzBitBtn2", false}, Case{"sfjz", "RzBitBtn4", false},
                          Case{"jzdcx", "N23", true}, Case{"fwtccx", "N24", true}, Case{"xmxscx", "N25", true},
                          Case{"fkfsmx", "N26", true}, Case{"xgzd", "N11", true}, Case{"bdqxd", "N11", true}}) {
        // Both states are checked, so a control that is simply always on or always off fails. A
        // missing right hides a menu entry but only disables a button.
        for (const bool granted : {false, true}) {
            auto w = open(granted ? QStringList{QString::fromLatin1(c.right)} : QStringList{});
            const QString name = QString::fromLatin1(c.control);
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
        QString opened;
        // Queued before the trigger, since the modal window blocks until something closes it.
        AnswerModals({CloseWindow(&opened)});
        w->findChild<QAction*>(QString::fromLatin1(menu))->trigger();
        EXPECT_EQ(PendingModalActions(), 0) << menu;
        EXPECT_EQ(opened, QString::fromLatin1(window)) << menu;
    }
}

TEST_P(OrderWindowTest, CheckoutMenuOpensTheCheckoutWithoutTheRight)
{
    auto w = open({});
    ASSERT_FALSE(w->RzBitBtn4->isEnabled());
    // The menu entry reaches the checkout although the button for it is disabled; only the button
    // depends on the right.
    w->N19->trigger();
    EXPECT_EQ(checkoutTag, "G2");
}

TEST_P(OrderWindowTest, ListsTheTagsLinesAndMarksThemSentOnClose)
{
    // The line is booked before the window opens, so that it is already in the list when the
    // window first loads.
    const QString id = book(QStringLiteral("G2"), QStringLiteral("YL01"), QStringLiteral("1"));
    auto w = open({QStringLiteral("xfsc")});
    ASSERT_EQ(w->DBGridEh1->rowCount(), 1);
    w->DBGridEh1->selectRow(0);
    // The click acts on the selected row and raises its quantity from 1 to 2, which is read back
    // from the database and not from the grid.
    w->RzBitBtn7Click();
    EXPECT_EQ(line(id).xssl->toString(), "2.000");
    // KL is the pinyin code of YL01 alone, so the item list shrinks to one row.
    w->RzEdit2->setText(QStringLiteral("KL"));
    EXPECT_EQ(w->DBGridEh2->rowCount(), 1);
    // Closing the window by reject still marks the lines as sent; it does not undo the raised
    // quantity.
    w->reject();
    EXPECT_TRUE(line(id).xfld);
}

}  // namespace
