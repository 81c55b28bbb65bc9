#include "RankingWindows.h"
#include "queries/CategoryTree.h"
#include "queries/QueryGrid.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QFontMetricsF>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
// Neighbouring slices must be told apart: each takes the next colour, red first.
const QColor PieColours[] = {QColor(Qt::red),       QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c),
                             QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                             QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                             QColor(0x17, 0xbe, 0xcf), QColor(0x00, 0x00, 0x80), QColor(0x80, 0x80, 0x00)};
constexpr int PieColourCount = int(std::size(PieColours));
// Slices thinner than this carry no label of their own (their labels would overlap); the legend names them all.
constexpr qreal LabelledShare = 0.03;
const QColor BarColour(Qt::green);

QColor SliceColour(int slice, int slices)
{
    int colour = slice % PieColourCount;
    // The circle closes: the last slice must not take the first one's colour either.
    if (slice > 0 && slice == slices - 1 && colour == 0) colour = 1;
    return PieColours[colour];
}
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// A chart reads every text it is given (title, labels, names) as markup: each is escaped so
// that it shows as typed.
QString ChartText(const QString& text) { return text.toHtmlEscaped(); }

QString ShareText(const QPieSlice* slice) { return QStringLiteral("%1%").arg(slice->percentage() * 100, 0, 'f', 1); }

QList<GridColumn> ItemColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    return {{"xmbm", "项目编码", K::Text, false, F::Count, "项目%1项"},
            {"xmmc", "项目名称"},
            {"sl", "消费数量", K::Quantity, false, F::Sum},
            {"je", "消费金额", K::Money, false, F::Sum},
            {"lbmc", "项目类别"}};
}

QList<GridColumn> CategoryColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    return {{"sl", "消费数量", K::Quantity, false, F::Sum},
            {"je", "消费金额", K::Money, false, F::Sum},
            {"lbmc", "项目类别"},
            {"lbbm", "lbbm", K::Text, true}};
}
}  // namespace

RankingWindow::RankingWindow(TFdm& fdm, const QString& objectName, const QString& title, const QStringList& timeTypes,
                             const QStringList& pageCaptions, QList<GridColumn> columns, const QString& labelField,
                             QWidget* parent)
    : QueryFrame(fdm, objectName, title, parent), m_labelField(labelField), m_found(Period())
{
    RzComboBox1->addItems(timeTypes);
    RzComboBox1->setCurrentIndex(0);
    cptree = MakeCategoryTree(this);
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->addItems({QStringLiteral("消费金额"), QStringLiteral("消费数量")});
    RzComboBox3 = new QComboBox(this);
    RzComboBox3->setObjectName(QStringLiteral("RzComboBox3"));
    RzComboBox3->addItems({QStringLiteral("饼状图"), QStringLiteral("柱形图")});
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"), std::move(columns), this);
    DBGridEh2->SortByTitleClick();

    auto* chart = new QChart;
    chart->setTitle(ChartText(QStringLiteral("项目排行统计分析")));
    // The chart's own legend cuts long names; the list beside the chart names every slice or bar whole.
    chart->legend()->hide();
    Series1 = new QPieSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series2 = new QBarSeries(chart);
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setLabelsVisible(true);
    chart->addSeries(Series1);
    chart->addSeries(Series2);
    Series2->setVisible(false);
    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setRubberBand(QChartView::NoRubberBand);
    ChartLegend = new QListWidget(this);
    ChartLegend->setObjectName(QStringLiteral("ChartLegend"));
    ChartLegend->setSelectionMode(QAbstractItemView::NoSelection);
    ChartLegend->setFocusPolicy(Qt::NoFocus);
    ChartLegend->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    ChartLegend->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->addTab(DBGridEh2, pageCaptions.value(0));
    auto* chartPage = new QWidget(RzPageControl1);
    auto* chartLayout = new QVBoxLayout(chartPage);
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("统计目标："), chartPage));
    choices->addWidget(RzComboBox2);
    choices->addWidget(new QLabel(QStringLiteral("分析图："), chartPage));
    choices->addWidget(RzComboBox3);
    choices->addStretch();
    chartLayout->addLayout(choices);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(Chart1, 1);
    chartRow->addWidget(ChartLegend);
    chartLayout->addLayout(chartRow, 1);
    RzPageControl1->addTab(chartPage, pageCaptions.value(1));

    auto* row = new QHBoxLayout;
    row->addWidget(cptree);
    row->addWidget(RzPageControl1, 1);
    Body()->addLayout(row);

    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh2->Export(m_fdm, 0); });
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, &RankingWindow::DrawRankingChart);
    connect(RzComboBox3, &QComboBox::currentIndexChanged, this, &RankingWindow::DrawRankingChart);
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == ChartPage) DrawRankingChart();
    });
}

void RankingWindow::Show(const QueryStatement& statement)
{
    m_found = Period();
    DBGridEh2->Load(m_fdm, statement);
    // The groups are few: every one is read now, so that the chart draws from the list alone.
    DBGridEh2->Rows->FetchAll();
    if (RzPageControl1->currentIndex() == ChartPage) DrawRankingChart();
}

bool RankingWindow::PieActive() const
{
    return RzComboBox3->currentIndex() != 1;
}

QString RankingWindow::ChartTitle() const
{
    return m_found.start.toString(TimeFormat) + QStringLiteral(" 至 ") + m_found.end.toString(TimeFormat) +
           QStringLiteral("项目排行");
}

void RankingWindow::DrawRankingChart()
{
    const bool pie = PieActive();
    const bool amount = RzComboBox2->currentIndex() != 1;
    QChart* chart = Chart1->chart();
    Series1->clear();
    Series2->clear();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    Series1->setVisible(pie);
    Series2->setVisible(!pie);
    chart->setTitle(ChartText(ChartTitle()));

    auto* bars = pie ? nullptr : new QBarSet(ChartText(RzComboBox2->currentText()));
    QStringList labels, names, heights;
    for (int r = 0; r < DBGridEh2->LoadedRows(); ++r) {
        // A chart point is a drawing, not a sum: the exact figures stay in the list.
        const QVariant value = DBGridEh2->Value(r, amount ? QStringLiteral("je") : QStringLiteral("sl"));
        const qreal y = amount ? qreal(Money::fromVariant(value).cents()) / 100
                               : qreal(Quantity::fromVariant(value).thousandths()) / 1000;
        const QString label = DBGridEh2->Value(r, m_labelField).toString().trimmed();
        if (pie) {
            names << label;
            QPieSlice* slice = Series1->append(ChartText(label), y);
            slice->setBorderColor(Qt::white);
        } else {
            bars->append(y);
            // The category axis takes a name once: a name listed twice (an item in two categories)
            // would lose its bar. Each bar is its row.
            names << QString::number(r + 1) + u' ' + label;
            labels << ChartText(names.constLast());
            heights << (amount ? Money::fromVariant(value).toString() : Quantity::fromVariant(value).toString());
        }
    }
    ChartLegend->clear();
    if (pie) {
        const QList<QPieSlice*> slices = Series1->slices();
        for (int i = 0; i < slices.size(); ++i) {
            QPieSlice* slice = slices[i];
            slice->setColor(SliceColour(i, int(slices.size())));
            slice->setLabel(slice->label() + u' ' + ShareText(slice));
            slice->setLabelVisible(slice->percentage() >= LabelledShare);
            QPixmap swatch(12, 12);
            swatch.fill(slice->color());
            ChartLegend->addItem(new QListWidgetItem(QIcon(swatch), names.value(i) + u' ' + ShareText(slice)));
        }
        ChartLegend->updateGeometry();
        return;
    }
    // A name too long for the room under its bar is cut there; its rank leads it, and the list
    // beside the chart gives it whole.
    for (int i = 0; i < names.size(); ++i)
        ChartLegend->addItem(names[i] + u' ' + heights[i]);
    ChartLegend->updateGeometry();
    bars->setColor(BarColour);
    Series2->append(bars);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    // The value axis is attached after the bars are in: it takes their range only when told.
    auto* y = new QValueAxis;
    qreal top = 0;
    for (int i = 0; i < bars->count(); ++i) top = std::max(top, bars->at(i));
    y->setRange(0, top > 0 ? top : 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    Series2->attachAxis(x);
    Series2->attachAxis(y);
    // The axes draw no lines, yet stay in the chart: a hidden axis leaves its bars undrawn. The
    // names show under the bars; the heights are the bars' own labels.
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        axis->setLineVisible(false);
        axis->setGridLineVisible(false);
    }
    y->setLabelsVisible(false);
    // A name wider than its bar's share of the plot stands upright under it, whole.
    const qreal share = chart->plotArea().width() / qreal(std::max<qsizetype>(labels.size(), 1));
    const QFontMetricsF metrics(x->labelsFont());
    bool upright = share <= 0;
    for (const QString& name : std::as_const(names)) upright = upright || metrics.horizontalAdvance(name) > share;
    x->setLabelsAngle(upright ? -90 : 0);
}

TFspxfphtj::TFspxfphtj(TFdm& fdm, QWidget* parent)
    : RankingWindow(fdm, QStringLiteral("Fspxfphtj"), QStringLiteral("商品消费排行统计"),
                    {QStringLiteral("加单时间"), QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")},
                    {QStringLiteral("列表统计"), QStringLiteral("图标分析")}, ItemColumns(), QStringLiteral("xmmc"), parent)
{
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("姓名/拼音码："));
    RzEdit1 = AddKeyword("RzEdit1", QStringLiteral("项目/拼音码："));
    RzPageControl1->setCurrentIndex(ChartPage);
    LoadCategoryTree(fdm, cptree);
    FindOnPeriodChange();
    FindOnChange(RzEdit3);
    FindOnChange(RzEdit1);
    connect(cptree, &QTreeWidget::itemClicked, this, &QueryFrame::Find);
    Find();
}

ItemRankingFilter TFspxfphtj::Filter() const
{
    return {Period(), TimeType(), ChosenCategory(cptree), RzEdit3->text(), RzEdit1->text()};
}

void TFspxfphtj::Query()
{
    Show(ItemRankingQuery(m_fdm.Dialect(), Filter()));
}

TFxmlxphtj::TFxmlxphtj(TFdm& fdm, QWidget* parent)
    : RankingWindow(fdm, QStringLiteral("Fxmlxphtj"), QStringLiteral("项目类型排行统计"),
                    {QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")},
                    {QStringLiteral("列表分析"), QStringLiteral("图表分析")}, CategoryColumns(), QStringLiteral("lbmc"), parent)
{
    RzPageControl1->setCurrentIndex(ListPage);
    LoadCategoryTree(fdm, cptree);
    connect(cptree, &QTreeWidget::currentItemChanged, this, &QueryFrame::Find);
}

CategoryRankingFilter TFxmlxphtj::Filter() const
{
    return {Period(), TimeType(), ChosenCategory(cptree)};
}

void TFxmlxphtj::Query()
{
    Show(CategoryRankingQuery(m_fdm.Dialect(), Filter()));
}
