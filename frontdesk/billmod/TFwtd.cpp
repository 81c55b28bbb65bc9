/*
 * Browses settled bills: Search reads the matching bills into the upper grid, and showDetails
 * reads the lines and payments of the current bill into the two grids below it. The bill number is
 * not kept in a member; CurrentBill takes it from the grid, and the action buttons work on what it
 * returns. m_filling silences the grid's own signals while code moves the current row, and m_shown
 * keeps the filters from searching before the first search has begun. A DbError from the reads is
 * caught where it arises and shown as a tip.
 */
#include "TFwtd.h"
#include "app/GridCells.h"
#include "slips/SlipSource.h"
#include "ProblemBills.h"
#include "TFzdxg.h"
#include "app/RunModal.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "slips/SlipJobs.h"
#include "dialogs/FormParts.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
enum class Kind { Text, Money, Quantity, Time, Flag };
// One grid column: its heading, the record field it shows and how the value is formatted. A column
// that names no kind is plain text.
struct Column {
    const char* title;
    const char* field;
    Kind kind = Kind::Text;
};

// The order here is the order on screen. Zdh must stay first, because CurrentBill takes the bill
// number from column 0.
const Column BillColumns[] = {
    {"账单号", "Zdh"}, {"姓名", "zdkhxm"}, {"手牌号", "zdfth"}, {"消费金额", "xfje", Kind::Money},
    {"折扣优惠", "yhje", Kind::Money}, {"赠送", "zsje", Kind::Money}, {"抹零", "mlje", Kind::Money},
    {"应收额", "ysje", Kind::Money}, {"结账时间", "jzsj", Kind::Time}, {"操作员", "Users"}, {"折扣", "ZKms"},
    {"收银点", "Sybm"}, {"相关手牌", "lhsp"}};
const Column LineColumns[] = {
    {"手牌", "fth"}, {"手工单号", "sjdh"}, {"项目类别", "lbmc"}, {"项目名称", "xmmc"}, {"惠前价", "xsdj", Kind::Money},
    {"折扣率", "dzbl"}, {"惠后价", "dqdj", Kind::Money}, {"单位", "xsdw"}, {"数量", "xssl", Kind::Quantity},
    {"金额", "xfje", Kind::Money}, {"加单员", "Users"}, {"加单时间", "xfsj", Kind::Time}, {"加钟", "xfjb", Kind::Flag},
    {"点钟", "xfdz", Kind::Flag}, {"技师工号", "jsgh"}, {"赠送", "xmzs", Kind::Flag}, {"客户姓名", "khxm"},
    {"服务工号", "fwygh"}, {"转单手牌", "zdsp"}, {"交班时间", "jbsj", Kind::Time}, {"交班班次", "jbbc"},
    {"结账时间", "jzsj", Kind::Time}, {"日结时间", "rjxf", Kind::Time}};
const Column PaymentColumns[] = {
    {"付款方式", "fkmc"}, {"付款金额", "fkje", Kind::Money}, {"付款时间", "Created", Kind::Time}, {"操作员", "Users"},
    {"收银点", "syd"}, {"交班时间", "jbsj", Kind::Time}, {"交班班次", "jbbc"}, {"日结时间", "fkrj", Kind::Time}};

// Formats one field for display. A NULL gives an empty cell, and so does a field name the record
// lacks, since QSqlRecord returns an invalid value for it; a misspelt field therefore shows as a
// blank column, not as an error.
QString cell(const QSqlRecord& r, const Column& c)
{
    const QVariant v = r.value(QLatin1String(c.field));
    if (v.isNull()) return QString();
    switch (c.kind) {
    case Kind::Money: return CellText(CellKind::Money, v);
    case Kind::Quantity: return CellText(CellKind::Quantity, v);
    case Kind::Time: return dateTimeFromSql(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A flag shows a tick for any value other than zero: 1 gives √, 0 gives an empty cell.
    case Kind::Flag: return v.toInt() != 0 ? QStringLiteral("√") : QString();
    case Kind::Text: break;
    }
    return v.toString().trimmed();
}

// N is deduced from the array, so the number of grid columns follows the column table by itself.
// The same table must later be passed to fill for this grid.
template <size_t N>
QTableWidget* makeGrid(QWidget* parent, const char* name, const Column (&columns)[N])
{
    QStringList titles;
    for (const Column& c : columns) titles << QString::fromUtf8(c.title);
    auto* g = new QTableWidget(0, int(N), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// Replaces the whole content of the grid. The row count is set first because setItem ignores rows
// outside it; setItem also deletes the item it replaces, so a refill needs no clearing beforehand.
// An empty list leaves the headings alone on screen.
template <size_t N>
void fill(QTableWidget* grid, const Column (&columns)[N], const QList<QSqlRecord>& rows)
{
    grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (size_t col = 0; col < N; ++col) {
            auto* item = new QTableWidgetItem(cell(rows[row], columns[col]));
            const Kind kind = columns[col].kind;
            // Quantities are aligned like money, so that both kinds of figures line up the same
            // way.
            if (kind == Kind::Money || kind == Kind::Quantity) item->setTextAlignment(CellAlignment(CellKind::Money));
            grid->setItem(row, int(col), item);
        }
    // A time shows whole in any locale's font, its seconds included.
    for (size_t col = 0; col < N; ++col)
        if (columns[col].kind == Kind::Time) grid->resizeColumnToContents(int(col));
}

// The captions over the two detail grids name the bill whose details they show.
QString linesCaptionOf(const QString& bill)
{
    // Bill 123 gives "[123]" in the caption; an empty number, as after a search without hits,
    // gives "[未知]".
    return QStringLiteral("以下显示 [%1] 账单的消费明细").arg(bill.isEmpty() ? QStringLiteral("未知") : bill);
}
QString paymentsCaptionOf(const QString& bill)
{
    return QStringLiteral("以下显示 [%1] 账单的付款明细").arg(bill.isEmpty() ? QStringLiteral("未知") : bill);
}
}  // namespace

TFwtd::TFwtd(TFdm& fdm, LoginState& login, CheckoutHost host, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_login(login), m_host(std::move(host))
{
    setObjectName(QStringLiteral("Fwtd"));
    setWindowTitle(QStringLiteral("问题单处理"));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The four RzDateTimePicker members point to the same widgets that m_period holds. Signals are
    // connected through the members, while Search reads the range through m_period.
    m_period = MakePeriodPickers(this);
    RzDateTimePicker1 = m_period.fromDate;
    RzDateTimePicker2 = m_period.fromTime;
    RzDateTimePicker3 = m_period.toDate;
    RzDateTimePicker4 = m_period.toTime;
    // The pickers get their day before their change signals are connected further down, so this
    // starts no search.
    m_period.ShowDay(m_fdm.ClockForForms().date());
    RzEdit1 = Named(new QLineEdit(this), "RzEdit1");
    RzEdit2 = Named(new QLineEdit(this), "RzEdit2");
    RzEdit3 = Named(new QLineEdit(this), "RzEdit3");
    const auto button = [&](const char* name, const char* caption) {
        auto* b = Named(new QPushButton(QString::fromUtf8(caption), this), name);
        // In a QDialog a push button is auto-default unless told otherwise, and Enter in one of
        // the filter edits would then click a button.
        b->setAutoDefault(false);
        return b;
    };
    RzBitBtn1 = button("RzBitBtn1", "查找");
    RzBitBtn2 = button("RzBitBtn2", "反结账");
    RzBitBtn3 = button("RzBitBtn3", "补打账单");
    RzBitBtn4 = button("RzBitBtn4", "补打取鞋单");
    RzBitBtn5 = button("RzBitBtn5", "关闭");
    // The rights are read once, here; a right that changes while the window is open does not reach
    // the buttons.
    RzBitBtn2->setEnabled(login.OperatorRights.xgzd);
    RzBitBtn3->setEnabled(login.OperatorRights.bdsfd);
    RzBitBtn4->setEnabled(login.OperatorRights.bdqxd);

    DBGridEh1 = makeGrid(this, "DBGridEh1", BillColumns);
    DBGridEh2 = makeGrid(this, "DBGridEh2", LineColumns);
    DBGridEh3 = makeGrid(this, "DBGridEh3", PaymentColumns);
    linesCaption = Named(new QLabel(linesCaptionOf(QString()), this), "linesCaption");
    paymentsCaption = Named(new QLabel(paymentsCaptionOf(QString()), this), "paymentsCaption");
    linesTotal = Named(new QLabel(QStringLiteral("合计：0.00"), this), "linesTotal");

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("结账起始时间："), this));
    filters->addWidget(RzDateTimePicker1);
    filters->addWidget(RzDateTimePicker2);
    filters->addWidget(new QLabel(QStringLiteral("结账截至时间："), this));
    filters->addWidget(RzDateTimePicker3);
    filters->addWidget(RzDateTimePicker4);
    filters->addWidget(new QLabel(QStringLiteral("账单号："), this));
    filters->addWidget(RzEdit1);
    filters->addWidget(new QLabel(QStringLiteral("手牌号："), this));
    filters->addWidget(RzEdit2);
    filters->addWidget(new QLabel(QStringLiteral("手工单号："), this));
    filters->addWidget(RzEdit3);
    filters->addWidget(RzBitBtn1);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    for (QPushButton* b : {RzBitBtn2, RzBitBtn3, RzBitBtn4, RzBitBtn5}) actions->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 2);
    layout->addWidget(linesCaption);
    layout->addWidget(DBGridEh2, 2);
    layout->addWidget(linesTotal);
    layout->addWidget(paymentsCaption);
    layout->addWidget(DBGridEh3, 1);
    layout->addLayout(actions);

    connect(RzBitBtn1, &QPushButton::clicked, this, &TFwtd::Search);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFwtd::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFwtd::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFwtd::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    // A click on the bill that is already current reads its details again; currentCellChanged does
    // not fire in that case.
    connect(DBGridEh1, &QTableWidget::cellClicked, this, [this](int row) { ShowBill(row); });
    // The arrow keys move the details along with the bill, as a click does.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow) {
        // The row is compared because the signal also fires when the current cell moves sideways
        // within one bill, where the details stay the same.
        if (!m_filling && row != previousRow) ShowBill(row);
    });
    // From here on a change of any filter searches at once, in the edits with each character
    // typed. Before the first search m_shown is still false and changes pass without effect.
    for (QDateEdit* d : {RzDateTimePicker1, RzDateTimePicker3})
        connect(d, &QDateEdit::dateChanged, this, [this] { if (m_shown) Search(); });
    for (QTimeEdit* t : {RzDateTimePicker2, RzDateTimePicker4})
        connect(t, &QTimeEdit::timeChanged, this, [this] { if (m_shown) Search(); });
    for (QLineEdit* e : {RzEdit1, RzEdit2, RzEdit3})
        connect(e, &QLineEdit::textChanged, this, [this] { if (m_shown) Search(); });
}

// The first show runs the first search. Later shows, or a show after Search was already called
// directly, keep the list as it is.
void TFwtd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown) return;
    Search();
}

void TFwtd::Search()
{
    // Set before anything is read, so that a search that fails still counts as the first one, and
    // the filters work from then on.
    m_shown = true;
    ProblemBillFilter f;
    f.from = m_period.From();
    f.to = m_period.To();
    f.billNumber = RzEdit1->text();
    f.tag = RzEdit2->text();
    f.slipNumber = RzEdit3->text();
    // Stays empty when the read throws, so a failed search clears the bills and the details
    // instead of leaving the rows of an earlier filter under the new one.
    QList<QSqlRecord> bills;
    try {
        WaitCursor hourglass;
        bills = FindProblemBills(m_fdm, f);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
    }
    // Both setRowCount and selectRow can change the current row. Without the flag the details
    // would be read in the middle of the refill and then once more by the showDetails call below.
    m_filling = true;
    fill(DBGridEh1, BillColumns, bills);
    if (!bills.isEmpty()) DBGridEh1->selectRow(0);
    m_filling = false;
    showDetails(CurrentBill());
}

// Empty when no row is current or the row has no item yet; callers treat that as no bill chosen.
QString TFwtd::CurrentBill() const
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || !DBGridEh1->item(row, 0)) return QString();
    return DBGridEh1->item(row, 0)->text();
}

void TFwtd::ShowBill(int row)
{
    // The row can be -1 here: currentCellChanged reports that when the grid loses its current
    // cell.
    if (row < 0 || row >= DBGridEh1->rowCount()) return;
    if (DBGridEh1->currentRow() != row) {
        // selectRow fires currentCellChanged, which would call ShowBill again and read the details
        // twice.
        m_filling = true;
        DBGridEh1->selectRow(row);
        m_filling = false;
    }
    showDetails(CurrentBill());
}

// Fills both lower grids, the captions and the total for one bill. An empty number skips the reads
// and so clears them all.
void TFwtd::showDetails(const QString& billNumber)
{
    QList<QSqlRecord> lines, payments;
    if (!billNumber.isEmpty()) {
        try {
            // The lines are read before the payments. If only the second read fails, the lines and
            // their total are still shown, with an empty payments grid.
            lines = SettledLinesOf(m_fdm, billNumber);
            payments = PaymentsOf(m_fdm, billNumber);
        } catch (const DbError& e) {
            TFWxts::ShowTip(e.message(), this);
        }
    }
    fill(DBGridEh2, LineColumns, lines);
    fill(DBGridEh3, PaymentColumns, payments);
    linesCaption->setText(linesCaptionOf(billNumber));
    paymentsCaption->setText(paymentsCaptionOf(billNumber));
    // The total is added up from the records as read, not from the formatted cells. Lines of 30.00
    // and 12.50 give 42.50.
    Money total;
    for (const QSqlRecord& r : lines) total += Money::fromVariant(r.value(QStringLiteral("xfje")));
    linesTotal->setText(QStringLiteral("合计：") + total.toString());
}

void TFwtd::OpenModification(const QString& billNumber)
{
    RunModal<TFzdxg>(m_fdm, m_login, billNumber, m_host, this);
}

void TFwtd::RzBitBtn2Click()
{
    // The number is taken before the modal window opens, so the refresh afterwards is for the same
    // bill that was passed to it.
    const QString bill = CurrentBill();
    if (bill.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("没有发现有反结账的单子！"), this);
        return;
    }
    OpenModification(bill);
    showDetails(bill);  // the bill as it stands now
}

void TFwtd::RzBitBtn3Click()
{
    const QString bill = CurrentBill();
    if (bill.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("没有发现有补打的单子！"), this);
        return;
    }
    // Declared outside the try block because printing comes after it: a DbError or a station that
    // prints no slips leaves through a return, and only a prepared slip reaches the printer
    // callback.
    std::optional<CheckoutBillSlip> slip;
    try {
        SqlSlipSource source(m_fdm);
        if (!StationPrintsSlips(source, m_login.StationCode)) {
            TFWxts::ShowTip(StationPrintsNoSlipsText.toString(), this);
            return;
        }
        slip = PrepareBillReprint(m_fdm, bill, m_login.ScratchTableName);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // An empty slip or a host without printBill ends the reprint without a message. The host
    // parameter defaults to an empty CheckoutHost, so the callback must be tested before the call.
    if (slip && m_host.printBill) m_host.printBill(*slip);
}

void TFwtd::RzBitBtn4Click()
{
    const QString bill = CurrentBill();
    if (bill.isEmpty()) {
        TFWxts::ShowTip(QStringLiteral("没有发现有补打的单子！"), this);
        return;
    }
    // Holds the time text that goes to the host with the bill number. It stays empty when
    // PrepareShoeSlipReprint has nothing to give, and then nothing is printed.
    std::optional<QString> time;
    try {
        time = PrepareShoeSlipReprint(m_fdm, bill, m_login.ScratchTableName);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    if (time && m_host.printShoeSlips) m_host.printShoeSlips(bill, *time);
}
