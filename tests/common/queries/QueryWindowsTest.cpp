/*
 * Drives five query windows through their own widgets and checks what the user would see: the rows
 * in the grids, the footers, the labels and the exported file. The rows come from the fixture's
 * database, and D is the day they are dated on. Column reads a grid's field back as text, so a
 * list is compared by key and by order at once. Dialogs are modal, so a test queues its answers
 * with AnswerModals before the click that opens them, and PendingModalActions then tells whether
 * they were used.
 */
#include "QueryFixture.h"
#include "queries/QueryGrid.h"
#include "queries/TFfkfsmx.h"
#include "queries/TFjzdtj.h"
#include "queries/TFqtxfcx.h"
#include "queries/TFxfmxcx.h"
#include "queries/TFygtctj.h"
#include "support/ModalHelper.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// The fixture's business day is the server's today: the windows open on it.
class QueryWindowsTest : public QueryTest {
protected:
    QDate FixtureDay() override { return fdm->ServerNow(QStringLiteral("yyyy-MM-dd")).date(); }

    // Reads only the rows the grid has loaded, so a list longer than one page yields just its
    // loaded part. Trimming lets values padded with blanks compare equal to the plain text.
    static QStringList Column(const QueryGrid* grid, const char* field)
    {
        QStringList values;
        for (int r = 0; r < grid->LoadedRows(); ++r) values << grid->Value(r, QString::fromLatin1(field)).toString().trimmed();
        return values;
    }
};
DB_TEST_SUITE(QueryWindowsTest);

TEST_P(QueryWindowsTest, SettledBillsOpenOnTodayAndShowAClickedBill)
{
    TFjzdtj w(*fdm);
    w.show();
    EXPECT_EQ(w.objectName(), "Fjzdtj");
    EXPECT_EQ(w.Period().start, At(D, "00:00:00"));
    EXPECT_EQ(w.Period().end, At(D, "23:59:59"));
    EXPECT_EQ(w.RzComboBox2->itemText(0), "所有付款方式");
    // The comparison includes the order: Z003 comes before Z002, so the list is not sorted by bill
    // number.
    EXPECT_EQ(Column(w.DBGridEh1, "Zdh"), (QStringList{"Z001", "Z003", "Z002"}));
    EXPECT_EQ(w.DBGridEh1->FooterText("xfje"), "150.30");
    EXPECT_EQ(w.DBGridEh1->FooterText("ysje"), "150.30");

    // Export of the chosen bill's payments: nothing chosen yet, nothing written, no dialog.
    AnswerModals({CloseWindow()}, 200);
    w.RzBitBtn2->click();
    // The queued answer is still waiting, which proves that no dialog opened; one that had opened
    // would have used it up and left 0.
    EXPECT_EQ(PendingModalActions(), 1);
    AnswerModals({});

    w.RzComboBox2->setCurrentIndex(w.RzComboBox2->findText(QStringLiteral("会员卡")));
    EXPECT_EQ(Column(w.DBGridEh1, "Zdh"), QStringList{"Z001"});
    // Back to all payment methods, so that the text filter below is tested alone.
    w.RzComboBox2->setCurrentIndex(0);
    // The apostrophe would end a quoted SQL literal early if the text were pasted into the
    // statement. The ASSERT that follows guards the click, which needs a first row.
    w.RzEdit3->setText(QStringLiteral("o'brien"));
    ASSERT_EQ(Column(w.DBGridEh1, "Zdh"), QStringList{"Z001"});
    EXPECT_EQ(w.DBGridEh1->FooterText("xfje"), "100.10");

    // An item view takes its mouse events on the viewport, and visualRect gives the cell in
    // viewport coordinates. Row 0 is Z001, the one bill the filter left.
    QTest::mouseClick(w.DBGridEh1->View->viewport(), Qt::LeftButton, {},
                      w.DBGridEh1->View->visualRect(w.DBGridEh1->Rows->index(0, 0)).center());
    EXPECT_EQ(Column(w.DBGridEh2, "Pkid"), (QStringList{"L1", "L2"}));
    EXPECT_EQ(Column(w.DBGridEh3, "fkmc"), (QStringList{"现金", "会员卡"}));
    EXPECT_EQ(w.RzLabel10->text(), "以下显示 [Z001] 账单的消费明细");
    EXPECT_EQ(w.RzLabel8->text(), "以下显示 [Z001] 账单的付款明细");
    // The lines add up to the bill's own amount, 100.10 in the footer above.
    EXPECT_EQ(w.DBGridEh2->FooterText("xfje"), "100.10");

    // 日结时间: the bills of today's day-end, none here.
    w.RzComboBox1->setCurrentIndex(2);
    EXPECT_TRUE(w.DBGridEh1->IsEmpty());
    EXPECT_EQ(w.DBGridEh1->FooterText("xfje"), "0.00");
}

TEST_P(QueryWindowsTest, CommissionsListTheChosenStaff)
{
    TFygtctj w(*fdm);
    EXPECT_EQ(w.DBGridEh2->FooterText("je"), "19.25");
    EXPECT_EQ(w.RzComboBox3->count(), 3);  // 所有技师, J01, J02
    w.RzComboBox3->setCurrentIndex(w.RzComboBox3->findText(QStringLiteral("J01")));
    EXPECT_EQ(Column(w.DBGridEh2, "je").size(), 1);
    // J01's single line makes 10.00 of the 19.25, so the footer sums the filtered list and not the
    // whole day.
    EXPECT_EQ(w.DBGridEh2->FooterText("je"), "10.00");
    // The staff box still stands on J01, so both filters apply together, and no line satisfies the
    // two.
    w.RzComboBox4->setCurrentIndex(w.RzComboBox4->findText(QStringLiteral("F01")));
    EXPECT_TRUE(w.DBGridEh2->IsEmpty());
}

TEST_P(QueryWindowsTest, PaymentBoxesExcludeEachOtherAndWaitForFind)
{
    TFfkfsmx w(*fdm);
    EXPECT_FALSE(w.RzCheckBox1->isChecked());
    EXPECT_FALSE(w.RzCheckBox2->isChecked());
    EXPECT_EQ(w.DBGridEh3->LoadedRows(), 4);
    EXPECT_EQ(w.DBGridEh3->FooterText("fkmc"), "合计 4条");
    EXPECT_EQ(w.DBGridEh3->FooterText("fkje"), "150.30");

    // The second box is ticked first, so that ticking the first one has something to clear.
    w.RzCheckBox2->setChecked(true);
    w.RzCheckBox1->setChecked(true);
    EXPECT_FALSE(w.RzCheckBox2->isChecked());
    EXPECT_EQ(w.DBGridEh3->LoadedRows(), 4);  // ticking waits for 查找
    w.RzBitBtn1->click();
    EXPECT_EQ(Column(w.DBGridEh3, "fkmc"), (QStringList{"现金", "会员卡", "旧购物券"}));
    EXPECT_EQ(w.DBGridEh3->FooterText("fkmc"), "合计 3条");

    // A failing query: a tip, and the window stays.
    fdm->Run(QStringLiteral("DROP TABLE Fkmx"));
    QString tip;
    // The answer must be queued before the click, because click() does not return while the modal
    // tip is open. The text of the tip is copied into tip on the way.
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &tip)});
    w.RzBitBtn1->click();
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_FALSE(tip.isEmpty());
    // The rows of the last successful search must not stay on screen as if they answered this one.
    EXPECT_TRUE(w.DBGridEh3->IsEmpty());
}

TEST_P(QueryWindowsTest, ItemSalesTreeAndDatesWaitForFindAndExportReadsEveryRow)
{
    TFxfmxcx w(*fdm);
    QTreeWidgetItem* root = w.cptree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "消费项目分类");
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), 4);
    EXPECT_EQ(w.DBGridEh2->FooterText("xssl"), "7.5");
    EXPECT_EQ(w.DBGridEh2->FooterText("JZdh"), "信息 4 项");
    EXPECT_EQ(w.DBGridEh2->FooterText("fth"), "合计：");

    // Without MatchRecursive findItems looks at top-level items only. value(0) gives null when
    // nothing matches, and the ASSERT stops the test before child(0) is reached through it.
    QTreeWidgetItem* service = w.cptree->findItems(QStringLiteral("服务项目"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->child(0)->text(0), "洗浴");
    w.cptree->setCurrentItem(service);
    w.RzDateTimePicker1->setDate(D.addDays(-1));
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), 4);  // neither the tree nor the dates list again
    w.RzBitBtn1->click();
    EXPECT_EQ(Column(w.DBGridEh2, "Pkid"), (QStringList{"L1", "L2"}));
    w.cptree->setCurrentItem(root);
    w.RzEdit2->setText(QStringLiteral("12"));  // typing lists again, the root adds no category
    EXPECT_EQ(Column(w.DBGridEh2, "Pkid"), (QStringList{"L1", "L2", "L3"}));

    // More lines than one page: the export writes them all.
    w.RzEdit2->clear();
    // One transaction for all 450 rows spares a commit for each. The keys run from M0000 to M0449.
    fdm->Transaction([&] {
        for (int i = 0; i < 450; ++i)
            Insert("lbxf", {{"Pkid", QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'))}, {"xfsj", At(D, "09:00:00")},
                            {"xfje", Money::fromString(QStringLiteral("1.01")).toVariant()}});
    });
    w.RzBitBtn1->click();
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), QueryRows::PageSize);
    // The footer covers the whole result while the grid holds one page, so it cannot be summed
    // from the loaded rows.
    EXPECT_EQ(w.DBGridEh2->FooterText("xfje"), "604.60");  // 150.10 + 450 x 1.01
    const QString target = m_dir.path() + "/lines";
    // Two dialogs follow each other, the file name and then a message, and the answers stand in
    // that order. The name has no extension; the export adds .xls.
    AnswerModals({SaveFileAs(target), ClickButton("OK")});
    w.RzBitBtn2->click();
    EXPECT_EQ(PendingModalActions(), 0);
    QFile f(target + ".xls");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One heading line, then the 4 lines of the fixture and the 450 inserted here. The file is
    // plain UTF-8 text with tabs between the columns.
    EXPECT_EQ(rows.size(), 1 + 454);
    EXPECT_TRUE(rows.value(0).startsWith(QStringLiteral("手牌\t账单号")));
    EXPECT_FALSE(rows.value(0).contains(QStringLiteral("Pkid")));  // hidden columns stay out
}

TEST_P(QueryWindowsTest, ConsumptionQueryListsAgainOnEveryChange)
{
    TFqtxfcx w(*fdm);
    EXPECT_EQ(w.labtitle->text(), "前台消费情况");
    EXPECT_EQ(w.RzBitBtn2->text(), "关闭");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), 4);
    EXPECT_EQ(w.DBGridEh2->FooterText("xssl"), "");  // no quantity sum here

    w.RzComboBox2->setCurrentIndex(1);
    EXPECT_EQ(Column(w.DBGridEh2, "Pkid"), QStringList{"T1"});
    w.RzComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(w.DBGridEh2->IsEmpty());  // open lines have no checkout time
    w.RzComboBox1->setCurrentIndex(0);
    w.RzComboBox2->setCurrentIndex(0);
    // Changing the date is enough to list again, with no button pressed; setting it back brings
    // the four lines back.
    w.RzDateTimePicker3->setDate(D.addDays(-1));
    EXPECT_TRUE(w.DBGridEh2->IsEmpty());
    w.RzDateTimePicker3->setDate(D);
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), 4);

    // A window that was never shown is not visible either, so it must be shown first for the check
    // after the click to mean anything.
    w.show();
    w.RzBitBtn2->click();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
