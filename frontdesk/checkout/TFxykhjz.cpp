/*
 * Lists the agreement customers that match the typed text and hands back the picked one. Search
 * fills m_customers and the table together, row for row, and RzBitBtn1Click turns the current row
 * back into a customer. A customer that needs a code has to pass VerifyCode first; only then is
 * Chosen set and the dialog accepted, so a rejected dialog leaves Chosen as it was.
 */
#include "TFxykhjz.h"
#include "TFsfgdyz.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFxykhjz::TFxykhjz(TFdm& fdm, QWidget* parent) : QDialog(parent), m_fdm(fdm)
{
    setObjectName(QStringLiteral("Fxykhjz"));
    setWindowTitle(QStringLiteral("协议客户选择"));
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    DBGridEh1 = new QTableWidget(0, 5, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("协议号"), QStringLiteral("客户名称"), QStringLiteral("负责人"),
                                          QStringLiteral("地址"), QStringLiteral("备注")});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    RzBitBtn1 = new QPushButton(QStringLiteral("选择"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    // With autoDefault on, Enter could click one of these; the event filter gives Enter its
    // meaning instead.
    for (QPushButton* b : {RzBitBtn1, RzBitBtn2}) b->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("协议客户查找："), this));
    search->addWidget(RzEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGridEh1);
    layout->addLayout(buttons);

    connect(RzEdit1, &QLineEdit::textChanged, this, &TFxykhjz::Search);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxykhjz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, &TFxykhjz::RzBitBtn1Click);
    RzEdit1->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
    // Fills the list for the still empty box, since no textChanged has come yet.
    Search();
}

void TFxykhjz::Search()
{
    try {
        m_customers = SearchAgreementCustomers(m_fdm, RzEdit1->text());
    } catch (const DbError& e) {
        // Rows of an earlier search must not stay pickable after a failed one; the table shrinks
        // to 0 rows below.
        m_customers.clear();
        TFWxts::ShowTip(e.message(), this);
    }
    DBGridEh1->setRowCount(int(m_customers.size()));
    for (int i = 0; i < m_customers.size(); ++i) {
        const AgreementCustomer& c = m_customers[i];
        const QStringList cells{c.code, c.name, c.person, c.address, c.remark};
        for (int col = 0; col < cells.size(); ++col) DBGridEh1->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
    // The first hit becomes current, so Enter right after typing takes it. With no hits there is
    // no current row and picking does nothing.
    if (!m_customers.isEmpty()) DBGridEh1->setCurrentCell(0, 0);
}

bool TFxykhjz::VerifyCode(const AgreementCustomer& customer)
{
    TFsfgdyz verify(m_fdm, customer.code, this);
    // The answer is read from Verified, not from how the dialog was closed.
    verify.exec();
    return verify.Verified;
}

void TFxykhjz::RzBitBtn1Click()
{
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= m_customers.size()) return;
    // A copy, since the code dialog runs its own event loop before the customer goes into Chosen.
    const AgreementCustomer customer = m_customers[row];
    if (customer.needsCode && !VerifyCode(customer)) return;  // the picker stays open
    Chosen = customer;
    accept();
}

// Serves the box and the table. Enter picks in either; an arrow key in the box only moves the
// focus to the table, so the current row changes from the second press on. Returning true keeps
// the key from the watched control.
bool TFxykhjz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzBitBtn1Click();
            return true;
        }
        if (watched == RzEdit1 && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            DBGridEh1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
