/*
 * Measures real grids on a screen of the till's size, to prove that the columns a cashier reads
 * are not cut off. SetUp books five lines with long names, and each test then opens one window,
 * lets Qt finish the layout and compares column edges in pixels with the grid's viewport. The
 * order matters: widths mean something only once the window is exposed, its rows are loaded and
 * pending events are processed. One further test covers a tag with no lines, where the tag list is
 * measured instead of the grid.
 */
#include "BillModFixture.h"
#include "billmod/TFzdxg.h"
#include "checkout/TFsfjz.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "orders/TFzjxf.h"
#include "support/WindowSizes.h"
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Five lines of long item names on the group G1 + G2, seen in the checkout, the order window and
// the bill modification window on the till's screen.
class BillGridWidthTest : public BillModTest {
protected:
    void SetUp() override
    {
        BillModTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the code below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // The pixel comparisons hold for this one screen size. On any other the fatal failure ends
        // SetUp, and the test body is not run.
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), TillScreen);
        login.OperatorCode = QStringLiteral("Admin");
        login.AreaCode = QStringLiteral("01");
        login.StationCode = QStringLiteral("001");
        login.ScratchTableName = QString::fromLatin1(Scratch);
        login.OperatorRights = OperatorRights();
        // Flag gives a pointer to the named right inside the login, so the assignment changes the
        // login itself. The rights were reset just before, so those not named here keep their
        // defaults.
        for (const char* right : {"xftd", "xfsc", "sfjz"}) *login.OperatorRights.Flag(QString::fromLatin1(right)) = true;
        const struct { const char* code; const char* name; } items[] = {
            {"MP01", "至尊豪华浴资（含自助餐及休息大厅）"}, {"MP02", "一次性防滑拖鞋加厚款"},
            {"MP03", "纯棉加厚大浴巾"}, {"YL01", "进口冰镇可口可乐（听装）"}, {"YL02", "鲜榨橙汁（大杯，现点现做）"}};
        for (const auto& item : items)
            fdm->Run(QStringLiteral("UPDATE Xfxm SET xmmc = ? WHERE Xmbm = ?"), {u8(item.name), QString::fromLatin1(item.code)});
        // The arguments are tag, main tag, item, price and quantity. Two lines lie on G1 and three
        // on G2, all under main tag G1, which is why the group shows five rows and G2 alone three.
        // The figures vary in width: 12.00 x 1.5 is 18.00, 16.00 x 12 is 192.00.
        addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP01"), "1288.00", "1");
        addLine(QStringLiteral("G1"), QStringLiteral("G1"), QStringLiteral("MP02"), "5.50", "2");
        addLine(QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("MP03"), "12.00", "1.5");
        addLine(QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("YL01"), "16.00", "12");
        addLine(QStringLiteral("G2"), QStringLiteral("G1"), QStringLiteral("YL02"), "38.00", "3");
        // An order line holds its own copy of the item name, so the long names set in Xfxm are
        // copied to the lines as well. There is no WHERE: every line in the table is rewritten.
        fdm->Run(QStringLiteral("UPDATE TLbxf SET xmmc = (SELECT xmmc FROM Xfxm WHERE Xfxm.Xmbm = TLbxf.xmbm)"));
    }

    // Shown as the program shows it; the grid laid out with its rows.
    static void showOnScreen(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Handles the layout events still queued after the window is exposed, so that later
        // measurements see final sizes.
        QCoreApplication::processEvents();
    }

    // The columns with these titles lie whole inside the grid's viewport, nothing scrolled, and
    // the window within the screen.
    static void expectColumnsInView(QWidget& window, QTableWidget* grid, const QStringList& titles)
    {
        // An empty grid could meet the width checks without showing anything, so it must have
        // rows.
        ASSERT_GT(grid->rowCount(), 0);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // frameGeometry includes the title bar and borders, and availableGeometry leaves out areas
        // the desktop reserves, so this is stricter than comparing the bare window with the full
        // screen.
        EXPECT_TRUE(screen.contains(window.frameGeometry())) << "window " << window.frameGeometry().width() << 'x'
                                                             << window.frameGeometry().height();
        // Column positions below are relative to the viewport and shift with scrolling; at 0 they
        // are what the cashier sees on opening the window.
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        const int viewport = grid->viewport()->width();
        for (const QString& title : titles) {
            // Columns are found by title, so reordering them does not break the test. A title that
            // is missing leaves -1 and stops the check. Every column needs a header item, because
            // its text is read without a null test.
            int column = -1;
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->horizontalHeaderItem(c)->text() == title) column = c;
            ASSERT_GE(column, 0) << title.toStdString();
            const int left = grid->columnViewportPosition(column);
            const int right = left + grid->columnWidth(column);
            // A hidden column has width 0 and could pass both edge checks, so it is ruled out
            // separately.
            EXPECT_FALSE(grid->isColumnHidden(column)) << title.toStdString();
            EXPECT_GE(left, 0) << title.toStdString();
            // right is the first pixel after the column, so equality still fits: in a viewport 700
            // wide, a column at 620 may be 80 wide but not 81.
            EXPECT_LE(right, viewport) << title.toStdString() << " ends at " << right << ", the grid shows " << viewport;
        }
        // The item's name is more than its first characters.
        int nameColumn = -1;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text() == u8("项目名称")) nameColumn = c;
        // The sample is the first ten of the seventeen characters of the longest name, measured in
        // the grid's own font. A column squeezed to fit the viewport fails here.
        EXPECT_GE(grid->columnWidth(nameColumn), grid->fontMetrics().horizontalAdvance(u8("至尊豪华浴资（含自助")));
    }

    LoginState login;
    CheckoutHost host;
};
DB_TEST_SUITE(BillGridWidthTest);

TEST_P(BillGridWidthTest, TheCheckoutShowsEveryLinesItemQuantityPriceAndAmount)
{
    TFsfjz w(*fdm, login, QStringLiteral("G1"), host);
    showOnScreen(w);
    // FormShow is called directly once the window is on screen, and events are processed again, so
    // whatever it changes is laid out before the rows are counted and the columns measured.
    w.FormShow();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.DBGridEh1->rowCount(), 5);
    expectColumnsInView(w, w.DBGridEh1, {u8("项目名称"), u8("单价"), u8("数量"), u8("消费金额")});
}

TEST_P(BillGridWidthTest, AnEmptyBillLeavesTheTagListTheTagsCode)
{
    issue(QStringLiteral("A01"), QStringLiteral("A01"));
    TFsfjz w(*fdm, login, QStringLiteral("A01"), host);
    showOnScreen(w);
    w.FormShow();
    QCoreApplication::processEvents();
    // The lines from SetUp belong to G1's group, so A01, issued under itself, has a bill without
    // rows but still one entry in the tag list.
    ASSERT_EQ(w.DBGridEh1->rowCount(), 0);
    ASSERT_EQ(w.RzListView1->topLevelItemCount(), 1);
    QTreeWidget* tags = w.RzListView1;
    const int codeColumn = 1;
    EXPECT_GE(tags->columnWidth(codeColumn), tags->fontMetrics().horizontalAdvance(QStringLiteral("A01")));
    // Left edge plus width is the column's right edge; beyond the viewport the end of the code
    // would be cut off.
    EXPECT_LE(tags->header()->sectionViewportPosition(codeColumn) + tags->columnWidth(codeColumn),
              tags->viewport()->width());
}

TEST_P(BillGridWidthTest, TheOrderWindowShowsEveryLinesItemQuantityPriceAndAmount)
{
    OrderDesk desk{*fdm, login, {}, {}, {}};
    TFzjxf w(desk, QStringLiteral("G2"));
    showOnScreen(w);
    // G2's own three lines, without the two on its main tag G1.
    ASSERT_EQ(w.DBGridEh1->rowCount(), 3);
    expectColumnsInView(w, w.DBGridEh1, {u8("项目名称"), u8("单价"), u8("数量"), u8("消费金额")});
}

TEST_P(BillGridWidthTest, TheBillModificationShowsEveryLinesItemQuantityPriceAndAmount)
{
    // SetUp has already booked lines, so settle() skips its standard booking and the bill holds
    // exactly those five.
    const QString bill = settle();
    TFzdxg w(*fdm, login, bill, host);
    showOnScreen(w);
    w.FormShow();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.DBGridEh1->rowCount(), 5);
    expectColumnsInView(w, w.DBGridEh1, {u8("项目名称"), u8("单价"), u8("数量"), u8("消费金额")});
}

}  // namespace
