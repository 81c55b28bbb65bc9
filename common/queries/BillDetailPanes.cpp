/*
 * Builds and fills the lower part of a settled-bill window. MakeBillDetailPanes creates the
 * widgets once and stacks the caller's bills grid, the lines pane and the payments pane in one
 * vertical splitter. ShowBillDetail is then run for each chosen bill: it loads both grids and
 * rewords the captions only after both loads have succeeded.
 */
#include "BillDetailPanes.h"
#include "QueryGrid.h"
#include "QuerySources.h"
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QLabel>
#include <QTableWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// The list is taken by value, so only this copy loses its footers.
QList<GridColumn> withoutFooters(QList<GridColumn> columns)
{
    for (GridColumn& c : columns) c.footer = GridColumn::Footer::None;
    return columns;
}

QLabel* caption(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void addPane(QSplitter* splitter, QLabel* title, QueryGrid* grid)
{
    auto* pane = new QWidget(splitter);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(grid);
}
}  // namespace

BillDetailPanes MakeBillDetailPanes(QueryGrid* bills, QWidget* parent)
{
    BillDetailPanes panes;
    panes.lines = new QueryGrid(QStringLiteral("DBGridEh2"), LineGridColumns(), parent);
    // The caption above the grid names the bill, so its number need not stand on each line.
    panes.lines->SetColumnHidden(QStringLiteral("JZdh"), true);
    panes.payments = new QueryGrid(QStringLiteral("DBGridEh3"), withoutFooters(PaymentGridColumns()), parent);
    // With no column footer left the row would be an empty strip under the payments.
    panes.payments->FooterRow->hide();
    panes.linesCaption = caption("RzLabel10", parent);
    panes.paymentsCaption = caption("RzLabel8", parent);
    panes.splitter = new QSplitter(Qt::Vertical, parent);
    panes.splitter->addWidget(bills);
    addPane(panes.splitter, panes.linesCaption, panes.lines);
    addPane(panes.splitter, panes.paymentsCaption, panes.payments);
    return panes;
}

void ShowBillDetail(TFdm& fdm, const BillDetailPanes& panes, const QString& bill, QWidget* parent)
{
    WaitCursor hourglass;
    try {
        panes.lines->Load(fdm, BillLinesQuery(bill));
        panes.payments->Load(fdm, BillPaymentsQuery(bill));
    } catch (const DbError& e) {
        // The busy cursor is given back before the tip, not at the end of the function.
        hourglass.release();
        qWarning("settled bill %s: %s", qPrintable(bill), qPrintable(e.detail()));
        TFWxts::ShowTip(e.message(), parent);
        return;
    }
    panes.linesCaption->setText(QStringLiteral("以下显示 [%1] 账单的消费明细").arg(bill));
    panes.paymentsCaption->setText(QStringLiteral("以下显示 [%1] 账单的付款明细").arg(bill));
}
