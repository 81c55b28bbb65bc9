/*
 * Opens the order window and the checkout on the same three booked lines and compares chosen cells
 * with the expected text and alignment. cellOf finds a cell by its column title, rowOf finds a row
 * by its text, and expectCells reports a mismatch together with the window and column it came
 * from. The windows are built after SetUp has filled the login and booked the lines, so they open
 * on finished data.
 */
#include "../CheckoutFixture.h"
#include "checkout/TFsfjz.h"
#include "login/LoginState.h"
#include "orders/OrderDesk.h"
#include "orders/TFzjxf.h"
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// G1 holds 门票 at 38 and a refund of 10, G2 可乐 at 6 (both in group G1): the order window and
// the checkout show every amount with two decimals and every number right-aligned.
class MoneyCellsWindowTest : public CheckoutTest {
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // A skip or fatal failure in the base SetUp does not end this one, so it is checked before
        // any line is booked.
        if (IsSkipped() || HasFatalFailure()) return;
        login.OperatorCode = QStringLiteral("Admin");
        login.AreaCode = QStringLiteral("01");
        login.ScratchTableName = QStringLiteral("LsAdmin");
        addLine("G1", "G1", "MP01", "38", "1");
        addLine("G1", "G1", "MP01", "10", "-1");
        addLine("G2", "G1", "YL01", "6", "1.5");
    }
    LoginState login;
};
DB_TEST_SUITE(MoneyCellsWindowTest);

struct Cell {
    QString text;
    bool right;
};

// An unknown title records a failure here. A cell without an item gives an empty text and right =
// false, which then fails against the expected text in expectCells.
Cell cellOf(const QTableWidget* grid, int row, const QString& title)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->text() == title) {
            const QTableWidgetItem* item = grid->item(row, c);
            if (!item) return {};
            return {item->text(), bool(Qt::Alignment(item->textAlignment()) & Qt::AlignRight)};
        }
    ADD_FAILURE() << "no column " << title.toStdString();
    return {};
}

int rowOf(const QTableWidget* grid, int column, const QString& text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, column) && grid->item(r, column)->text() == text) return r;
    return -1;
}

struct Case {
    const char* title;
    const char* text;
    bool right;
};

void expectCells(const QTableWidget* grid, int row, std::initializer_list<Case> cases, const char* where)
{
    // rowOf answers -1 when no row matches. The assertion leaves only this function; the calling
    // test goes on.
    ASSERT_GE(row, 0) << where;
    for (const Case& c : cases) {
        const Cell cell = cellOf(grid, row, QString::fromUtf8(c.title));
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << where << ' ' << c.title;
        EXPECT_EQ(cell.right, c.right) << where << ' ' << c.title;
    }
}

TEST_P(MoneyCellsWindowTest, TheOrderWindowShowsMoneyWithTwoDecimalsRightAligned)
{
    OrderDesk desk{*fdm, login, {}, {}, {}, {}};
    TFzjxf w(desk, QStringLiteral("G1"), nullptr);
    const QTableWidget* lines = w.DBGridEh1;
    ASSERT_EQ(lines->rowCount(), 2);
    // The order of the two lines is not assumed: with the refund in row 0 the sale is read from
    // row 1 - 0 = 1, and the other way round.
    const int refund = cellOf(lines, 0, QStringLiteral("数量")).text == u"-1" ? 0 : 1;
    expectCells(lines, 1 - refund, {{"单价", "38.00", true}, {"消费金额", "38.00", true}, {"数量", "1", true}, {"项目名称", "MP01", false}},
                "order lines");
    expectCells(lines, refund, {{"单价", "10.00", true}, {"消费金额", "-10.00", true}, {"数量", "-1", true}}, "order refund");

    w.RzEdit2->setText(QStringLiteral("KL"));
    ASSERT_EQ(w.DBGridEh2->rowCount(), 1);
    expectCells(w.DBGridEh2, 0, {{"价格", "6.00", true}, {"项目名称", "可乐", false}}, "order items");
}

TEST_P(MoneyCellsWindowTest, TheCheckoutShowsMoneyWithTwoDecimalsRightAligned)
{
    TFsfjz w(*fdm, login, QStringLiteral("G1"), CheckoutHost{});
    w.FormShow();
    const QTableWidget* lines = w.DBGridEh1;
    // The 1.5 pieces at 6.00 make 9.00; the quantity keeps its own form and gets no second
    // decimal.
    expectCells(lines, rowOf(lines, 0, QStringLiteral("G2")),
                {{"单价", "6.00", true}, {"数量", "1.5", true}, {"消费金额", "9.00", true}, {"手牌号", "G2", false}}, "checkout");

    const QTreeWidgetItem* category = w.RzListView2->topLevelItem(0);
    ASSERT_NE(category, nullptr);
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(Qt::Alignment(category->textAlignment(c)) & Qt::AlignRight) << c;
    EXPECT_TRUE(category->text(3).endsWith(QStringLiteral(".00"))) << category->text(3).toStdString();
}

}  // namespace
