#include "ReportFixture.h"
#include "queries/QueryGrid.h"
#include "reports/RankingWindows.h"
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QGraphicsScene>
#include <QRegularExpression>
#include <QListWidget>
#include <QGraphicsTextItem>
#include <QTabWidget>
#include <QTableView>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Item 茶 sold in 洗浴 and, after a move, in its sub-category 搓澡; 烟 in stock items.
class RankingTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Insert("xmlb", {{"kinid", "01XYLFWXM"}, {"kindname", "洗浴"}, {"Parent", "XMFL"}, {"sign", 1}, {"leve", 1}});
        Insert("xmlb", {{"kinid", "0101XYLFWXM"}, {"kindname", "搓澡"}, {"Parent", "01XYLFWXM"}, {"sign", 1}, {"leve", 2}});
        Insert("hy", {{"Id", "M1"}, {"hybh", "VIP0088"}});
        Line("L1", "01", "茶", "CH", "01XYLFWXM", "洗浴", "1", "9.00", "M1", 1);
        Line("L2", "01", "茶", "CH", "0101XYLFWXM", "搓澡", "2", "10.00", "", 1);
        Line("L3", "02", "烟", "Y", "XYLKCXM", "库存", "10", "100.00", "", 0);
        Line("L4", "02", "烟", "Y", "XYLKCXM", "库存", "5", "50.00", "", 0, 1);  // settled the next day
    }
    void Line(const char* id, const char* code, const char* item, const char* pinyin, const char* category,
              const char* categoryName, const char* quantity, const char* amount, const char* customer, int dayEndDays,
              int settledDays = 0)
    {
        Insert("lbxf", {{"Pkid", id}, {"xmbm", code}, {"xmmc", QString::fromUtf8(item)}, {"jp", pinyin},
                        {"lbbm", category}, {"lbmc", QString::fromUtf8(categoryName)}, {"xssl", quantity},
                        {"xfje", amount}, {"khbh", customer}, {"xfsj", At("10:00:00", settledDays)},
                        {"jzsj", At("11:00:00", settledDays)}, {"jbsj", At("12:00:00", settledDays)},
                        {"rjxf", At("13:00:00", dayEndDays)}});
    }
    static QStringList Column(const QueryGrid* grid, const char* field)
    {
        QStringList values;
        for (int r = 0; r < grid->LoadedRows(); ++r)
            values << QueryRows::Display(GridColumn{}, grid->Value(r, QString::fromLatin1(field)));
        return values;
    }
    static QStringList Money(const QueryGrid* grid)
    {
        QStringList values;
        for (int r = 0; r < grid->LoadedRows(); ++r) values << ::Money::fromVariant(grid->Value(r, "je")).toString();
        return values;
    }
    static QStringList Sorted(QStringList values)
    {
        values.sort();
        return values;
    }
    // The chart's points by their labels.
    static QMap<QString, qreal> Slices(const QPieSeries* pie)
    {
        QMap<QString, qreal> points;
        for (const QPieSlice* slice : pie->slices()) points.insert(slice->label().section(u' ', 0, 0), slice->value());
        return points;
    }
    // The bars drawn in the chart's plot area: runs of the bar colour along a line just above
    // the plot's bottom, where every bar has some height.
    static int BarsAcross(RankingWindow& w)
    {
        const QImage shot = w.Chart1->grab().toImage();
        const QRectF plot = w.Chart1->mapFromScene(w.Chart1->chart()->plotArea()).boundingRect();
        const int y = int(plot.bottom()) - 2;
        int runs = 0;
        bool inBar = false;
        for (int x = int(plot.left()); x < int(plot.right()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const bool bar = c.green() > 200 && c.red() < 60 && c.blue() < 60;
            if (bar && !inBar) ++runs;
            inBar = bar;
        }
        return runs;
    }
    static void Choose(QTreeWidget* tree, const char* name)
    {
        const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found[0]);
        emit tree->itemClicked(found[0], 0);
    }
};
DB_TEST_SUITE(RankingTest);

TEST_P(RankingTest, ItemRankingTotalsPerItemAndCategory)
{
    TFspxfphtj w(*fdm);
    EXPECT_EQ(w.RzPageControl1->currentIndex(), RankingWindow::ChartPage);
    // The root: every category; the moved item forms two rows.
    EXPECT_EQ(w.cptree->currentItem()->text(0), "消费项目分类");
    EXPECT_EQ(Sorted(Money(w.DBGridEh2)), Sorted({"9.00", "10.00", "100.00"}));
    EXPECT_EQ(w.DBGridEh2->FooterText("xmbm"), "项目3项");
    EXPECT_EQ(w.DBGridEh2->FooterText("je"), "119.00");
    EXPECT_EQ(w.DBGridEh2->FooterText("sl"), "13");

    Choose(w.cptree, "洗浴");
    EXPECT_EQ(Sorted(Column(w.DBGridEh2, "lbmc")), Sorted({"洗浴", "搓澡"}));
    Choose(w.cptree, "搓澡");
    EXPECT_EQ(Column(w.DBGridEh2, "lbmc"), QStringList{"搓澡"});
    w.cptree->setCurrentItem(nullptr);
    w.Find();
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), 3);

    // Part of the member's card number finds his lines; item keywords as typed, "%" literal.
    w.RzEdit3->setText("0088");
    EXPECT_EQ(Money(w.DBGridEh2), QStringList{"9.00"});
    w.RzEdit3->clear();
    w.RzEdit1->setText("y");
    EXPECT_EQ(Column(w.DBGridEh2, "xmmc"), QStringList{"烟"});
    w.RzEdit1->setText("%");
    EXPECT_TRUE(w.DBGridEh2->IsEmpty());
    EXPECT_EQ(w.DBGridEh2->FooterText("je"), "0.00");
    w.RzEdit1->clear();

    // 结账时间 over the next day: the line settled then.
    w.RzComboBox1->setCurrentIndex(1);
    w.RzDateTimePicker1->setDate(D.addDays(1));
    w.RzDateTimePicker3->setDate(D.addDays(1));
    EXPECT_EQ(Money(w.DBGridEh2), QStringList{"50.00"});
}

TEST_P(RankingTest, CategoryRankingFiltersTheDayEnd)
{
    TFxmlxphtj w(*fdm);
    EXPECT_EQ(w.RzPageControl1->currentIndex(), RankingWindow::ListPage);
    EXPECT_TRUE(w.DBGridEh2->IsEmpty());  // waits for 查找
    w.Find();
    EXPECT_EQ(Sorted(Column(w.DBGridEh2, "lbmc")), Sorted({"库存", "搓澡", "洗浴"}));
    w.RzComboBox1->setCurrentIndex(2);  // 日结时间
    w.Find();
    EXPECT_EQ(Column(w.DBGridEh2, "lbmc"), QStringList{"库存"});
    EXPECT_EQ(w.DBGridEh2->FooterText("je"), "150.00");
    w.RzComboBox1->setCurrentIndex(0);
    const QList<QTreeWidgetItem*> bath = w.cptree->findItems("洗浴", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(bath.size(), 1);
    w.cptree->setCurrentItem(bath[0]);  // a change of the node runs 查找
    EXPECT_EQ(Sorted(Column(w.DBGridEh2, "lbmc")), Sorted({"搓澡", "洗浴"}));
}

TEST_P(RankingTest, TitleClickSortsNumbersAsNumbers)
{
    TFspxfphtj w(*fdm);
    QHeaderView* header = w.DBGridEh2->View->horizontalHeader();
    const int je = 3;
    emit header->sectionClicked(je);
    EXPECT_EQ(Money(w.DBGridEh2), (QStringList{"9.00", "10.00", "100.00"}));
    emit header->sectionClicked(je);
    EXPECT_EQ(Money(w.DBGridEh2), (QStringList{"100.00", "10.00", "9.00"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    emit header->sectionClicked(2);  // 消费数量: 1, 2, 10
    EXPECT_EQ(Money(w.DBGridEh2), (QStringList{"9.00", "10.00", "100.00"}));
    EXPECT_EQ(w.DBGridEh2->FooterText("je"), "119.00");
}

TEST_P(RankingTest, ChartsDrawFromTheListWithoutAnotherStatement)
{
    TFspxfphtj w(*fdm);
    const QueryPeriod period = w.Period();
    EXPECT_EQ(w.Chart1->chart()->title(), period.start.toString("yyyy-MM-dd hh:mm:ss") + " 至 " +
                                              period.end.toString("yyyy-MM-dd hh:mm:ss") + "项目排行");
    ASSERT_EQ(w.Series1->count(), 3);
    EXPECT_TRUE(w.Series1->isVisible());
    EXPECT_FALSE(w.Series2->isVisible());
    for (QPieSlice* slice : w.Series1->slices()) EXPECT_TRUE(slice->label().endsWith('%')) << slice->label().toStdString();
    EXPECT_EQ(w.ChartLegend->count(), 3);
    EXPECT_EQ(Slices(w.Series1).value("烟"), 100.0);

    // With the source gone, every redraw still comes from the list.
    fdm->Run("DELETE FROM lbxf");
    w.RzComboBox3->setCurrentIndex(1);  // 柱形图
    EXPECT_FALSE(w.Series1->isVisible());
    EXPECT_TRUE(w.Series2->isVisible());
    ASSERT_EQ(w.Series2->barSets().size(), 1);
    QBarSet* bars = w.Series2->barSets()[0];
    EXPECT_EQ(bars->color(), QColor(Qt::green));
    ASSERT_EQ(bars->count(), 3);
    QList<qreal> heights;
    for (int i = 0; i < 3; ++i) heights << bars->at(i);
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights, (QList<qreal>{9.0, 10.0, 100.0}));
    w.RzComboBox2->setCurrentIndex(1);  // 消费数量
    bars = w.Series2->barSets()[0];
    heights.clear();
    for (int i = 0; i < 3; ++i) heights << bars->at(i);
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights, (QList<qreal>{1.0, 2.0, 10.0}));
    ASSERT_EQ(w.Chart1->chart()->axes().size(), 2);
    for (QAbstractAxis* axis : w.Chart1->chart()->axes()) {
        // Of the axes only the names under the bars show.
        EXPECT_FALSE(axis->isLineVisible());
        EXPECT_EQ(axis->labelsVisible(), axis->orientation() == Qt::Horizontal);
        EXPECT_FALSE(axis->isGridLineVisible());
    }
    w.RzComboBox3->setCurrentIndex(0);
    ASSERT_EQ(w.Series1->count(), 3);
    EXPECT_EQ(Slices(w.Series1).value("烟"), 10.0);
    w.RzPageControl1->setCurrentIndex(RankingWindow::ListPage);
    w.RzPageControl1->setCurrentIndex(RankingWindow::ChartPage);
    EXPECT_EQ(w.Series1->count(), 3);
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), 3);
}

}  // namespace

namespace {

// The bars as the user sees them: the chart grabbed from the screen, one run of bar colour per
// listed row across the plot area, also after another 查找.
TEST_P(RankingTest, TheBarChartDrawsOneBarPerListedRow)
{
    for (const bool categories : {false, true}) {
        SCOPED_TRACE(categories ? "项目类型排行" : "消费项目排行");
        std::unique_ptr<RankingWindow> w;
        if (categories) w = std::make_unique<TFxmlxphtj>(*fdm);
        else w = std::make_unique<TFspxfphtj>(*fdm);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->RzPageControl1->setCurrentIndex(RankingWindow::ChartPage);
        w->RzComboBox3->setCurrentIndex(1);  // 柱形图
        for (int search = 0; search < 2; ++search) {
            w->Find();
            QCoreApplication::processEvents();
            const int rows = w->DBGridEh2->LoadedRows();
            ASSERT_GT(rows, 1);
            EXPECT_EQ(BarsAcross(*w), rows) << "search " << search;
        }
    }
}

// Each bar is named under it, each slice by the list beside the pie, whole and as typed: markup in
// a name shows as its characters, never as formatting.
TEST_P(RankingTest, ChartsNameEveryBarAndSliceAsTyped)
{
    const QString markup = QStringLiteral("<b>足疗</b>");
    const QString longName = QStringLiteral("特级养生足疗套餐").repeated(3);
    Line("L5", "03", "<b>足疗</b>", "ZL", "XYLKCXM", "库存", "1", "500.00", "", 0);
    Line("L6", "04", "特级养生足疗套餐特级养生足疗套餐特级养生足疗套餐", "TC", "XYLKCXM", "库存", "1", "400.00", "", 0);
    TFspxfphtj w(*fdm);
    w.resize(1024, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.RzPageControl1->setCurrentIndex(RankingWindow::ChartPage);
    QCoreApplication::processEvents();
    const auto shownTexts = [&w] {
        QStringList texts;
        for (QGraphicsItem* item : w.Chart1->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) texts << text->toPlainText();
        return texts;
    };

    // The pie: the list names every slice whole, and the list is wide enough to show it.
    QStringList legend;
    for (int i = 0; i < w.ChartLegend->count(); ++i) legend << w.ChartLegend->item(i)->text();
    ASSERT_EQ(legend.size(), 5);
    for (const QString& name : {markup, longName}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(legend.filter(QRegularExpression(u'^' + QRegularExpression::escape(name) + " \\d+\\.\\d%$")).size(), 1);
    }
    EXPECT_GE(w.ChartLegend->viewport()->width(), w.ChartLegend->sizeHintForColumn(0));
    // On the pie its label shows the markup's characters (cut when the slice's room is short).
    EXPECT_EQ(shownTexts().filter(QRegularExpression(QStringLiteral("^<b>足"))).size(), 1) << shownTexts().join('|').toStdString();

    // The bars: every listed row's rank and name under its bar, a name too long for the room
    // there cut after its rank, and whole in the list beside the chart.
    w.RzComboBox3->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const QStringList texts = shownTexts();
    QStringList listed;
    for (int i = 0; i < w.ChartLegend->count(); ++i) listed << w.ChartLegend->item(i)->text();
    ASSERT_EQ(listed.size(), w.DBGridEh2->LoadedRows());
    for (int r = 0; r < w.DBGridEh2->LoadedRows(); ++r) {
        const QString name = w.DBGridEh2->Value(r, "xmmc").toString().trimmed();
        const QString named = QString::number(r + 1) + u' ' + name;
        SCOPED_TRACE(named.toStdString());
        EXPECT_TRUE(listed[r].startsWith(named + u' ')) << listed[r].toStdString();
        if (name == longName) {
            EXPECT_EQ(texts.filter(QRegularExpression(u'^' + QString::number(r + 1) + " 特级养生.*\\.\\.\\.$")).size(), 1)
                << texts.join('|').toStdString();
        } else {
            EXPECT_TRUE(texts.contains(named)) << texts.join('|').toStdString();
        }
    }
}

TEST_P(RankingTest, FootersAndChartCoverMoreRowsThanAPage)
{
    for (int i = 0; i < QueryRows::PageSize + 10; ++i) {
        const QByteArray id = "P" + QByteArray::number(i);
        const QByteArray code = "X" + QByteArray::number(100 + i);
        Line(id.constData(), code.constData(), "套餐", "TC", "XYLKCXM", "库存", "1", "1.00", "", 0);
    }
    TFspxfphtj w(*fdm);
    EXPECT_EQ(w.DBGridEh2->FooterText("xmbm"), QStringLiteral("项目%1项").arg(QueryRows::PageSize + 13));
    EXPECT_EQ(w.DBGridEh2->FooterText("je"), QStringLiteral("%1.00").arg(119 + QueryRows::PageSize + 10));  // 1.00 a line
    EXPECT_EQ(w.DBGridEh2->LoadedRows(), QueryRows::PageSize + 13);
    EXPECT_EQ(w.Series1->count(), QueryRows::PageSize + 13);
}

TEST_P(RankingTest, EverySliceDiffersFromItsNeighboursAndThinSlicesLeaveTheirNamesToTheLegend)
{
    for (int i = 0; i < 22; ++i) {  // 25 slices: two rounds of the colours and one, the last one next to the first
        const QByteArray id = "P" + QByteArray::number(i);
        const QByteArray code = "X" + QByteArray::number(100 + i);
        Line(id.constData(), code.constData(), "套餐", "TC", "XYLKCXM", "库存", "1", "1.00", "", 0);
    }
    TFspxfphtj w(*fdm);
    const QList<QPieSlice*> slices = w.Series1->slices();
    ASSERT_EQ(slices.size(), 25);
    EXPECT_EQ(slices[0]->color(), QColor(Qt::red));
    for (int i = 0; i < slices.size(); ++i) {
        QPieSlice* next = slices[(i + 1) % slices.size()];
        EXPECT_NE(slices[i]->color(), next->color()) << "slices " << i << " and " << (i + 1) % slices.size();
        // 1.00 of 141.00 is under a thirtieth: named by the legend only.
        EXPECT_EQ(slices[i]->isLabelVisible(), slices[i]->percentage() >= 0.03) << slices[i]->label().toStdString();
    }
    QSet<QRgb> colours;
    for (QPieSlice* slice : slices.mid(0, 12)) colours.insert(slice->color().rgb());
    EXPECT_EQ(colours.size(), 12) << "the first dozen slices each have a colour of their own";
    EXPECT_EQ(w.ChartLegend->count(), 25);
}

// Every text of both rankings' charts, pie and bars, is plain text: the title, the slices' labels
// and the names under the bars. An item or category named "<b>x</b>" shows those characters, in
// the chart's own letters, never bold.
TEST_P(RankingTest, EveryChartTextIsPlainText)
{
    Line("L5", "03", "<b>x</b>", "X", "<b>x</b>", "<b>x</b>", "1", "500.00", "", 0);
    for (const bool categories : {false, true}) {
        std::unique_ptr<RankingWindow> w;
        if (categories) w = std::make_unique<TFxmlxphtj>(*fdm);
        else w = std::make_unique<TFspxfphtj>(*fdm);
        w->resize(1000, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->RzPageControl1->setCurrentIndex(RankingWindow::ChartPage);
        w->Find();
        for (const int chart : {0, 1}) {
            SCOPED_TRACE(std::string(categories ? "项目类型排行" : "消费项目排行") + (chart == 0 ? " 饼状图" : " 柱形图"));
            w->RzComboBox3->setCurrentIndex(chart);
            QCoreApplication::processEvents();
            QStringList shown;
            for (QGraphicsItem* item : w->Chart1->scene()->items()) {
                auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
                shown << text->toPlainText();
                for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
                    for (auto part = block.begin(); !part.atEnd(); ++part)
                        EXPECT_FALSE(part.fragment().charFormat().hasProperty(QTextFormat::FontWeight))
                            << "formatted: " << text->toPlainText().toStdString();
            }
            EXPECT_TRUE(shown.contains(w->ChartTitle())) << shown.join(u'|').toStdString();
            // The name's own characters, cut when the room under a bar is short.
            EXPECT_EQ(shown.filter(QRegularExpression(QStringLiteral("^(\\d+ )?<b>x"))).size(), 1)
                << shown.join(u'|').toStdString();
        }
    }
}

}  // namespace
