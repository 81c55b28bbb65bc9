/*
 * Shows the settled bills with their payment methods as columns, and the lines and payments of a
 * clicked bill. Each Query() builds the pivot from Filter() and sets the grid's columns anew,
 * since the methods found vary with the bills. Clicks go through ShowBill() to the detail panes,
 * whose grids are also reachable as DBGridEh2 and DBGridEh3.
 */
#include "TFjzdtj.h"
#include "queries/BillDetailPanes.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace backoffice {

namespace {

int widthOf(GridColumn::Kind kind)
{
    switch (kind) {
    case GridColumn::Kind::Text: return 65;
    case GridColumn::Kind::DateTime: return 110;
    default: return 55;
    }
}
}  // namespace

TFjzdtj::TFjzdtj(TFdm& fdm, QWidget* parent)
    : QueryFrame(fdm, QStringLiteral("Fjzdtj"), QStringLiteral("结帐单统计"), parent)
{
    RzComboBox1->addItems({QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("姓名/拼音码："));
    RzEdit2 = AddKeyword("RzEdit2", QStringLiteral("手牌号："));
    RzEdit1 = AddKeyword("RzEdit1", QStringLiteral("结账单号："));
    RzCheckBox1 = new QCheckBox(QStringLiteral("显示合计"), this);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzLabel11 = new QLabel(QStringLiteral("选择此项后速度可能会慢点"), this);
    RzLabel11->setObjectName(QStringLiteral("RzLabel11"));
    AddFilter(QString(), RzCheckBox1);
    AddFilter(QString(), RzLabel11);

    // Made without columns, as Query() supplies them with the result.
    DBGridEh1 = new QueryGrid(QStringLiteral("DBGridEh1"), {}, this);
    m_detail = MakeBillDetailPanes(DBGridEh1, this);
    DBGridEh2 = m_detail.lines;
    DBGridEh3 = m_detail.payments;
    RzLabel10 = m_detail.linesCaption;
    RzLabel8 = m_detail.paymentsCaption;
    Body()->addWidget(m_detail.splitter);

    for (QComboBox* list : {RzComboBox1, RzComboBox5}) FindOnChange(list);
    for (QLineEdit* edit : {RzEdit3, RzEdit2, RzEdit1}) FindOnChange(edit);
    connect(DBGridEh1, &QueryGrid::RowClicked, this, &TFjzdtj::ShowBill);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh3->Export(m_fdm, 1); });
    Find();
}

SettledBillFilter TFjzdtj::Filter() const
{
    // Filled by position; the empty third member is the payment method, which BuildBillPivot()
    // clears in any case.
    return {Period(), TimeType(), QString(), ListValue(RzComboBox5), RzEdit3->text(), RzEdit2->text(), RzEdit1->text()};
}

void TFjzdtj::Query()
{
    // Keeps the grid from painting the steps between the old and the new columns; both ways out
    // below turn updates on again.
    DBGridEh1->setUpdatesEnabled(false);
    // Cleared first, so that a failed build leaves no columns or methods of the previous search.
    DBGridEh1->SetColumns({});
    m_methods.clear();
    try {
        const BillPivot pivot = BuildBillPivot(m_fdm, Filter(), RzCheckBox1->isChecked());
        m_methods = pivot.methods;
        DBGridEh1->SetColumns(pivot.columns);
        DBGridEh1->FooterRow->setVisible(RzCheckBox1->isChecked());
        // Needs the new columns, so it follows SetColumns().
        SetWidths();
        DBGridEh1->Load(m_fdm, pivot.rows, pivot.totals);
    } catch (...) {
        // Without this an error would leave the grid frozen; the exception still goes on to the
        // caller.
        DBGridEh1->setUpdatesEnabled(true);
        throw;
    }
    DBGridEh1->setUpdatesEnabled(true);
}

void TFjzdtj::SetWidths()
{
    const QList<GridColumn>& columns = DBGridEh1->Columns();
    // The last column keeps its default width.
    for (int c = 0; c + 1 < columns.size(); ++c) DBGridEh1->View->setColumnWidth(c, widthOf(columns[c].kind));
}

void TFjzdtj::ShowBill(int row)
{
    const QString bill = DBGridEh1->Value(row, QStringLiteral("账单号")).toString().trimmed();
    // A row without a bill number leaves the details as they are.
    if (bill.isEmpty()) return;
    ShowBillDetail(m_fdm, m_detail, bill, this);
}

}  // namespace backoffice
