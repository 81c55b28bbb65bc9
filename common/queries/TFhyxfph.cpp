/*
 * Ranks members by what they spent and shows, for a clicked member, the consumption lines, top-ups
 * and payments behind the totals. Query loads the ranking and then keeps its filter in m_found;
 * ShowMember uses that stored filter, so the three lower grids cover the same period as the
 * ranking. SortByColumn changes the stored order and searches again, and ShowPaymentBill opens the
 * bill of a payment in a dialog of its own.
 */
#include "TFhyxfph.h"
#include "QueryGrid.h"
#include "TFkxfmx.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The order matters beyond the display: SortByColumn finds the field of a clicked title by its
// position in this list. The hidden zdkhbh is the key with which ShowMember loads the details.
QList<GridColumn> rankingColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    return {{"zdkhxm", "姓名"},
            {"xf", "消费金额", K::Money, false, F::Sum},
            {"yh", "折扣优惠", K::Money, false, F::Sum},
            {"zs", "赠送", K::Money, false, F::Sum},
            {"ml", "抹零", K::Money, false, F::Sum},
            {"ys", "应收额", K::Money, false, F::Sum},
            {"zdkhbh", "zdkhbh", K::Text, true},
            {"zdxmjp", "zdxmjp", K::Text, true},
            {"md", "md", K::Money, true}};
}

QList<GridColumn> topUpColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    return {{"Czssje", "实收金额", K::Money, false, F::Sum}, {"Czczje", "卡内充值", K::Money, false, F::Sum},
            {"CzCreated", "充值时间", K::DateTime}, {"CzUser", "操作员"}, {"CzRemark", "充值备注"},
            {"Czdh", "Czdh", K::Text, true}, {"hyxm", "hyxm", K::Text, true}, {"CardNum", "CardNum", K::Text, true}};
}

// The hidden fkZdh must stay in the list, since ShowPaymentBill takes the bill number from it.
QList<GridColumn> paymentColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    return {{"fkmc", "付款方式", K::Text, false, F::Count, "合计 %1条"}, {"fkje", "付款金额", K::Money, false, F::Sum},
            {"Created", "付款时间", K::DateTime}, {"Users", "操作员"},
            {"fkZdh", "fkZdh", K::Text, true}, {"jbsj", "jbsj", K::DateTime, true}, {"jbbc", "jbbc", K::Text, true},
            {"fkrj", "fkrj", K::DateTime, true}, {"Id", "Id", K::Text, true}};
}

// Adding the caption and the grid to the layout makes box their parent, so from then on they live
// and die with it instead of with the window they were created under.
QWidget* captioned(QWidget* parent, QLabel* caption, QWidget* grid)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(grid);
    return box;
}
}  // namespace

TFhyxfph::TFhyxfph(MemberHost host, QWidget* parent)
    : QueryFrame(host.fdm, QStringLiteral("Fhyxfph"), QStringLiteral("会员消费排行"), parent), m_host(std::move(host))
{
    setWindowState(Qt::WindowMaximized);
    RzComboBox1->addItems({QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("姓名/拼音码："));

    DBGridEh1 = new QueryGrid(QStringLiteral("DBGridEh1"), rankingColumns(), this);
    DBGridEh1->View->horizontalHeader()->setSectionsClickable(true);
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"), LineGridColumns(), this);
    DBGridEh2->SetColumnCaption(QStringLiteral("fth"), QStringLiteral("房间"));
    DBGridEh2->SetColumnHidden(QStringLiteral("JZdh"), true);
    DBGridEh5 = new QueryGrid(QStringLiteral("DBGridEh5"), topUpColumns(), this);
    DBGridEh3 = new QueryGrid(QStringLiteral("DBGridEh3"), paymentColumns(), this);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    RzLabel10 = label("RzLabel10");
    RzLabel8 = label("RzLabel8");
    RzLabel3 = label("RzLabel3");

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGridEh1);
    split->addWidget(captioned(split, RzLabel10, DBGridEh2));
    auto* below = new QSplitter(Qt::Horizontal, split);
    below->addWidget(captioned(below, RzLabel8, DBGridEh5));
    below->addWidget(captioned(below, RzLabel3, DBGridEh3));
    split->addWidget(below);
    Body()->addWidget(split);

    // Connected only after the time list is filled and the grids exist, so that building the
    // window does not start searches of its own.
    FindOnChange(RzComboBox1);
    FindOnChange(RzEdit3);
    FindOnPeriodChange();
    connect(DBGridEh1->View->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFhyxfph::SortByColumn);
    connect(DBGridEh1, &QueryGrid::RowClicked, this, &TFhyxfph::ShowMember);
    connect(DBGridEh3->View, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { ShowPaymentBill(i.row()); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh1->Export(m_fdm, 1); });
    Find();
}

MemberRankingFilter TFhyxfph::Filter() const
{
    return {Period(), TimeType(), RzEdit3->text()};
}

void TFhyxfph::Query()
{
    const MemberRankingFilter filter = Filter();
    DBGridEh1->Load(m_fdm, MemberRankingQuery(m_fdm.Dialect(), filter, m_sortColumn, m_sortDescending));
    // Stored only after the load: if that throws, m_found still describes the last ranking that
    // was loaded.
    m_found = filter;
}

void TFhyxfph::SortByColumn(int column)
{
    // An index outside the list yields a default column rather than a crash. Only fields that
    // IsRankingColumn accepts become the sort column.
    const QString field = rankingColumns().value(column).field;
    if (!IsRankingColumn(field)) return;
    // A new column starts ascending, and the same column again turns the order. Clicking xf, xf,
    // ys gives xf ascending, xf descending, ys ascending. This line must run before m_sortColumn
    // is replaced, or every click would look like a repeated one.
    m_sortDescending = field == m_sortColumn && !m_sortDescending;
    m_sortColumn = field;
    QHeaderView* header = DBGridEh1->View->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    Find();
}

void TFhyxfph::ShowMember(int row)
{
    const QString id = DBGridEh1->Value(row, QStringLiteral("zdkhbh")).toString().trimmed();
    const QString name = DBGridEh1->Value(row, QStringLiteral("zdkhxm")).toString().trimmed();
    // Declared outside the try block, so it is still alive in the handler and has to be released
    // there before the tip waits for the user.
    WaitCursor hourglass;
    try {
        // The period and time type come from m_found, not from the widgets, which may have moved
        // on if a later search failed.
        DBGridEh2->Load(m_fdm, MemberLinesQuery(id, m_found.timeType, m_found.period));
        DBGridEh5->Load(m_fdm, MemberTopUpsQuery(id, m_found.timeType, m_found.period));
        DBGridEh3->Load(m_fdm, MemberPaymentsQuery(id, m_found.timeType, m_found.period));
    } catch (const DbError& e) {
        hourglass.release();
        qWarning("member ranking %s: %s", qPrintable(id), qPrintable(e.detail()));
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // The captions name the new member only once all three loads have succeeded.
    RzLabel10->setText(QStringLiteral("以下显示 [%1] 的消费明细").arg(name));
    RzLabel8->setText(QStringLiteral("以下显示 [%1] 的充值明细").arg(name));
    RzLabel3->setText(QStringLiteral("以下显示 [%1] 的会员卡付款明细").arg(name));
}

void TFhyxfph::ShowPaymentBill(int row)
{
    const QString bill = DBGridEh3->Value(row, QStringLiteral("fkZdh")).toString().trimmed();
    if (DBGridEh3->IsEmpty()) return;
    try {
        WaitCursor hourglass;
        // The constructor already reads the bill's lines and may throw DbError, so it belongs
        // inside the try block. The wait cursor is released before exec, which returns only when
        // the dialog is closed.
        TFkxfmx detail(m_fdm, bill, this);
        hourglass.release();
        detail.exec();
    } catch (const DbError& e) {
        qWarning("bill detail %s: %s", qPrintable(bill), qPrintable(e.detail()));
        TFWxts::ShowTip(e.message(), this);
    }
}
