/*
 * Lists agreement customers by signing time, state and keyword, shows the chosen one's ledger
 * underneath, and opens the windows that sign, edit, charge a payment or change a verification
 * code. A filter change runs search(), which loads m_rows, fills the upper grid in the same order,
 * picks a row and calls ShowLedger(). The button handlers get their customer from current(), a
 * pointer into m_rows that is good only until the next search. After a change they search again,
 * so that the list and its totals come from the database.
 */
#include "TFxykhgl.h"
#include "dialogs/ExportGrid.h"
#include "dialogs/AskOrTell.h"
#include "app/GridCells.h"
#include "dialogs/FormParts.h"
#include "TFgdfk.h"
#include "TFxgxymm.h"
#include "TFxykh.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
const QString IniSection = QStringLiteral("Cus_Gz");


// The column count comes from the headers, so the cells given to fillRow must follow the same
// order. Editing is off because nothing would write a changed cell back; single row selection fits
// handlers that act on one customer.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// An invalid time, such as that of an event which has not happened yet, gives an empty cell.
QString timeText(const QDateTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

// The row's cells; those of moneyColumns hold amounts already written as money.
void fillRow(QTableWidget* g, int row, const QStringList& cells, std::initializer_list<int> moneyColumns)
{
    // The row must already exist through setRowCount. The grid owns the items and deletes the one
    // it replaces, so refilling a row needs no clean-up.
    for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, MakeCell(CellKind::Text, cells[c]));
    // Each index must lie within cells, since item() returns null for a cell that was never set.
    for (int c : moneyColumns) g->item(row, c)->setTextAlignment(CellAlignment(CellKind::Money));
}
}  // namespace

// Sets up the filters, buttons and both grids, and connects the signals only after the filters
// have their first values; otherwise setting each one would already run a search.
TFxykhgl::TFxykhgl(MemberHost host, const OperatorRights& rights, QWidget* parent)
    : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TFxykhgl"));
    setWindowTitle(QStringLiteral("协议客户管理"));
    // The date comes from the server rather than the workstation's clock. If today is 31 March,
    // the range runs from 1 March 00:00:00 to 31 March 23:59:59.
    const QDate today = m_host.fdm.ServerNow(QStringLiteral("yyyy-MM-dd")).date();
    RzDateTimePicker1 = new QDateEdit(today.addDays(-30), this);
    RzDateTimePicker2 = new QTimeEdit(QTime(0, 0, 0), this);
    RzDateTimePicker3 = new QDateEdit(today, this);
    RzDateTimePicker4 = new QTimeEdit(QTime(23, 59, 59), this);
    RzDateTimePicker1->setObjectName(QStringLiteral("RzDateTimePicker1"));
    RzDateTimePicker2->setObjectName(QStringLiteral("RzDateTimePicker2"));
    RzDateTimePicker3->setObjectName(QStringLiteral("RzDateTimePicker3"));
    RzDateTimePicker4->setObjectName(QStringLiteral("RzDateTimePicker4"));
    for (QTimeEdit* t : {RzDateTimePicker2, RzDateTimePicker4}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    for (QDateEdit* d : {RzDateTimePicker1, RzDateTimePicker3}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    RzCheckBox1 = new QCheckBox(QStringLiteral("按照时间查询"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    // The same text serves as both string arguments, here and in the writeBool call below; the two
    // calls must keep matching for the choice to be found again.
    RzCheckBox1->setChecked(m_host.fdm.Ini().readBool(IniSection, true, IniSection));
    RzComboBox5 = new QComboBox(this);
    RzComboBox5->setObjectName(QStringLiteral("RzComboBox5"));
    RzComboBox5->addItems({QStringLiteral("所有状态"), QStringLiteral("有效"), QStringLiteral("中止")});
    RzEdit3 = new QLineEdit(this);
    RzEdit3->setObjectName(QStringLiteral("RzEdit3"));
    RzBitBtn1 = MakeButton(this, "RzBitBtn1", QStringLiteral("查找"));
    RzBitBtn2 = MakeButton(this, "RzBitBtn2", QStringLiteral("导出"));
    RzBitBtn4 = MakeButton(this, "RzBitBtn4", QStringLiteral("签订协议"));
    RzBitBtn5 = MakeButton(this, "RzBitBtn5", QStringLiteral("协议修改"));
    RzBitBtn6 = MakeButton(this, "RzBitBtn6", QStringLiteral("协议删除"));
    RzBitBtn8 = MakeButton(this, "RzBitBtn8", QStringLiteral("验证密码更改"));
    RzBitBtn9 = MakeButton(this, "RzBitBtn9", QStringLiteral("我要付款"));
    // Rights are applied once, by disabling buttons; the handlers do not check them again. Any
    // other way into a handler must therefore test the button, as the double click below does.
    RzBitBtn4->setEnabled(rights.qdxy);
    RzBitBtn5->setEnabled(rights.xgxy);
    RzBitBtn6->setEnabled(rights.scxy);
    RzBitBtn9->setEnabled(rights.gdfk);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("协议签订起始时间："), this), 0, 0);
    filters->addWidget(RzDateTimePicker1, 0, 1);
    filters->addWidget(RzDateTimePicker2, 0, 2);
    filters->addWidget(RzCheckBox1, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("当前协议状态："), this), 0, 4);
    filters->addWidget(RzComboBox5, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("协议签订截至时间："), this), 1, 0);
    filters->addWidget(RzDateTimePicker3, 1, 1);
    filters->addWidget(RzDateTimePicker4, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("客户关键字查询："), this), 1, 4);
    filters->addWidget(RzEdit3, 1, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2, RzBitBtn4, RzBitBtn5, RzBitBtn6, RzBitBtn8, RzBitBtn9}) buttons->addWidget(b);
    buttons->addStretch();

    // The code itself is never listed: "需要验证" tells whether one is set.
    DBGridEh5 = grid(this, "DBGridEh5",
                     {QStringLiteral("协议号"), QStringLiteral("客户名称"), QStringLiteral("挂账金额"), QStringLiteral("负责人"),
                      QStringLiteral("联系地址"), QStringLiteral("座机"), QStringLiteral("手机"), QStringLiteral("状态"),
                      QStringLiteral("需要验证"), QStringLiteral("协议备注"), QStringLiteral("签订时间"),
                      QStringLiteral("签订人"), QStringLiteral("最后修改时间"), QStringLiteral("修改人")});
    customerFooter = new QLabel(this);
    customerFooter->setObjectName(QStringLiteral("customerFooter"));
    RzLabel10 = new QLabel(QStringLiteral("以下显示 [未知] 的挂账、付款等历史明细"), this);
    RzLabel10->setObjectName(QStringLiteral("RzLabel10"));
    DBGridEh2 = grid(this, "DBGridEh2",
                     {QStringLiteral("协议客户"), QStringLiteral("挂单/付款"), QStringLiteral("挂单/实收"),
                      QStringLiteral("交易方式"), QStringLiteral("交易类型"), QStringLiteral("操作时间"), QStringLiteral("班次"),
                      QStringLiteral("交班时间"), QStringLiteral("日结时间"), QStringLiteral("操作员"), QStringLiteral("备注"),
                      QStringLiteral("账单号")});
    ledgerFooter = new QLabel(this);
    ledgerFooter->setObjectName(QStringLiteral("ledgerFooter"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(DBGridEh5, 3);
    layout->addWidget(customerFooter);
    layout->addWidget(RzLabel10);
    layout->addWidget(DBGridEh2, 2);
    layout->addWidget(ledgerFooter);
    resize(1000, 640);

    // The clicked signal comes from the user, not from setChecked, so restoring the saved choice
    // never writes it back. The choice is flushed at once, before the search.
    connect(RzCheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        m_host.fdm.Ini().writeBool(IniSection, on, IniSection);
        m_host.fdm.Ini().flush();
        search();
    });
    // The list follows each typed character, with no need to press 查找.
    connect(RzEdit3, &QLineEdit::textChanged, this, [this] { search(); });
    connect(RzComboBox5, &QComboBox::currentIndexChanged, this, [this] { search(); });
    for (QDateEdit* d : {RzDateTimePicker1, RzDateTimePicker3}) connect(d, &QDateEdit::dateChanged, this, [this] { search(); });
    for (QTimeEdit* t : {RzDateTimePicker2, RzDateTimePicker4}) connect(t, &QTimeEdit::timeChanged, this, [this] { search(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxykhgl::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFxykhgl::RzBitBtn2Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFxykhgl::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &TFxykhgl::RzBitBtn5Click);
    connect(RzBitBtn6, &QPushButton::clicked, this, &TFxykhgl::RzBitBtn6Click);
    connect(RzBitBtn8, &QPushButton::clicked, this, &TFxykhgl::RzBitBtn8Click);
    connect(RzBitBtn9, &QPushButton::clicked, this, &TFxykhgl::RzBitBtn9Click);
    connect(DBGridEh5, &QTableWidget::cellClicked, this, &TFxykhgl::ShowLedger);
    // A double click reaches the grid even when the edit button is disabled, so the operator's
    // right is tested here.
    connect(DBGridEh5, &QTableWidget::cellDoubleClicked, this, [this] {
        if (RzBitBtn5->isEnabled()) RzBitBtn5Click();
    });
    search();
}

void TFxykhgl::RzBitBtn1Click()
{
    search();
}

// Reloads the list with the current filters and selects the customer whose code is moveTo. When
// moveTo is empty the present customer stays selected, and when the wanted one is no longer listed
// the first row is taken.
void TFxykhgl::search(const QString& moveTo)
{
    AgreementSearch s;
    s.byTime = RzCheckBox1->isChecked();
    s.from = QDateTime(RzDateTimePicker1->date(), RzDateTimePicker2->time());
    s.to = QDateTime(RzDateTimePicker3->date(), RzDateTimePicker4->time());
    s.state = RzComboBox5->currentText();
    s.keyword = RzEdit3->text();
    // A copy, taken before m_rows is replaced: moveTo may refer to a code inside m_rows, as in
    // RzBitBtn8Click, and current() points there too.
    const QString keep = moveTo.isEmpty() && current() ? current()->data.code : moveTo;
    try {
        // If this throws, m_rows is not assigned, so the old rows and the grid still match and the
        // handlers keep working on what is shown.
        m_rows = SearchAgreementList(m_host.fdm, s);
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), this);
        return;
    }
    // Keeps the grid from signalling while its rows and current cell change; the ledger is loaded
    // by one explicit call at the end.
    QSignalBlocker quiet(DBGridEh5);
    DBGridEh5->setRowCount(int(m_rows.size()));
    Money owed;
    // With no rows, -1 leaves the grid without a current cell and current() returns null.
    // Otherwise row 0 is the fallback: a customer at row 4 who moves to row 1 under a new filter
    // gives 1, one filtered out gives 0.
    int at = m_rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const AgreementCustomerRow& r = m_rows[i];
        fillRow(DBGridEh5, i,
                {r.data.code, r.data.name, r.owed.toString(), r.data.person, r.data.address, r.data.phone, r.data.mobile,
                 r.data.state, r.needsCode ? QStringLiteral("是") : QStringLiteral("否"), r.data.remark, timeText(r.signedAt),
                 r.signedBy, timeText(r.editedAt), r.editedBy},
                {2});
        owed += r.owed;
        if (!keep.isEmpty() && r.data.code == keep) at = i;
    }
    // The count and the total cover only the customers listed under the present filters.
    customerFooter->setText(QStringLiteral("协议%1条    挂账金额合计：%2").arg(m_rows.size()).arg(owed.toString()));
    if (at >= 0) DBGridEh5->selectRow(at);
    // current() reads the current cell, not the selection, so this call decides which customer the
    // buttons act on.
    DBGridEh5->setCurrentCell(at, 0);
    ShowLedger();
}

// Relies on grid row i showing m_rows[i]; sorting inside the grid would make it return the wrong
// customer. The result is null when no row is current, and a pointer kept across a search() is no
// longer valid.
const AgreementCustomerRow* TFxykhgl::current() const
{
    const int row = DBGridEh5->currentRow();
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

// Fills the lower grid for the current customer. It runs at the end of each successful search and
// when a customer cell is clicked.
void TFxykhgl::ShowLedger()
{
    const AgreementCustomerRow* c = current();
    RzLabel10->setText(QStringLiteral("以下显示 [") + (c ? c->data.code : QStringLiteral("未知")) +
                       QStringLiteral("] 的挂账、付款等历史明细"));
    // Stays empty when there is no customer or the read fails, so the code below clears the grid
    // and zeroes the totals instead of leaving another customer's ledger under the new heading.
    QList<AgreementLedgerRow> rows;
    if (c) {
        try {
            rows = AgreementLedger(m_host.fdm, c->data.code);
        } catch (const DbError& e) {
            TFWxts::ShowTip(e.message(), this);
        }
    }
    DBGridEh2->setRowCount(int(rows.size()));
    Money onAccount, received;
    for (int i = 0; i < rows.size(); ++i) {
        const AgreementLedgerRow& r = rows[i];
        fillRow(DBGridEh2, i,
                {r.name, r.onAccount.toString(), r.received.toString(), r.how, r.kind, timeText(r.bookedAt), r.shift,
                 timeText(r.shiftAt), timeText(r.dayCloseAt), r.operatorCode, r.remark, r.number},
                {1, 2});
        onAccount += r.onAccount;
        received += r.received;
    }
    ledgerFooter->setText(QStringLiteral("挂单/付款合计：%1    挂单/实收合计：%2").arg(onAccount.toString(), received.toString()));
}

// Hands over the customer grid as filtered at the moment; the ledger grid is not included.
void TFxykhgl::RzBitBtn2Click()
{
    ExportGrid(DBGridEh5, 0);
}

// The form stays open for further agreements, and the callback reloads the list behind it after
// each save, moving to the new customer.
void TFxykhgl::RzBitBtn4Click()
{
    TFxykh form(m_host, std::nullopt, [this](const QString& code) { search(code); }, this);
    form.exec();
}

void TFxykhgl::RzBitBtn5Click()
{
    const AgreementCustomerRow* c = current();
    if (!c) {
        TFWxts::ShowTip(NoCustomerText, this);
        return;
    }
    // The form takes its own copy of the data. The callback's search replaces m_rows while the
    // form is still running, so c must not be used after exec().
    TFxykh form(m_host, c->data, [this](const QString& code) { search(code); }, this);
    form.exec();
}

// Asks for a reason against deletion before the question, so the operator confirms only what could
// be deleted at that point. DeleteAgreement can still refuse, and its message is then shown.
void TFxykhgl::RzBitBtn6Click()
{
    const AgreementCustomerRow* c = current();
    if (!c) {
        TFWxts::ShowTip(NoCustomerText, this);
        return;
    }
    // Copied because the code is needed across the dialogs that follow, without depending on
    // m_rows.
    const QString code = c->data.code;
    QString refusal;
    try {
        refusal = DeleteRefusal(m_host.fdm, code);
    } catch (const DbError& e) {
        // A failed read counts as a refusal: without an answer nothing is deleted.
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        TFWxts::ShowTip(refusal, this);
        return;
    }
    if (!AskOrTell(QStringLiteral("真的要删除吗？"), 1)) return;
    const AgreementOutcome out = DeleteAgreement(m_host.fdm, code);
    if (!out.ok) TFWxts::ShowTip(out.message, this);
    // Runs after a failure too. A deleted customer is no longer found, so the first row gets
    // selected; after a refusal the same customer stays.
    search();
}

void TFxykhgl::RzBitBtn8Click()
{
    const AgreementCustomerRow* c = current();
    if (!c) {
        TFWxts::ShowTip(NoCustomerText, this);
        return;
    }
    TFxgxymm form(m_host, c->data.code, c->data.name, this);
    // Only a successful change needs a reload, since setting or removing a code can switch the
    // 需要验证 column. Nothing reloads m_rows while this form is open, so c still holds here.
    if (form.exec() == QDialog::Accepted) search(c->data.code);
}

void TFxykhgl::RzBitBtn9Click()
{
    const AgreementCustomerRow* c = current();
    if (!c) {
        TFWxts::ShowTip(NoCustomerText, this);
        return;
    }
    const QString code = c->data.code;
    // The form works with the amount owed as last listed; it does not read the account again
    // before asking about an overpayment.
    TFgdfk form(m_host, code, c->data.name, c->owed, this);
    form.exec();
    // Reloads even after a cancel, so the amount owed and the ledger are current whatever happened
    // in the form.
    search(code);
}

// Blocks until the window is closed; the window lives on the stack and is destroyed on return.
void OpenAgreementCustomers(MemberHost& host, const OperatorRights& rights, QWidget* parent)
{
    TFxykhgl window(host, rights, parent);
    window.exec();
}
