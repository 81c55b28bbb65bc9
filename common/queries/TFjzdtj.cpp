/*
 * Lists settled bills by period, payment method, operator and three keywords, and shows the lines
 * and payments of a clicked bill beside the list. Changing a filter reloads the bills through
 * Query; clicking a row leads to ShowBill, which takes the bill number from the grid and lets the
 * shared detail panes load the rest. The panes are held in m_detail, and the public grid and label
 * pointers refer to the same widgets.
 */
#include "TFjzdtj.h"
#include "BillDetailPanes.h"
#include "QueryGrid.h"
#include "app/WaitCursor.h"
#include "dialogs/TFWxts.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Zdh is the key for the details: ShowBill reads it from the clicked row, so it has to remain a
// column here.
QList<GridColumn> billColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    QList<GridColumn> columns{
        {"Zdh", "账单号"}, {"zdkhxm", "姓名"}, {"zdfth", "手牌号"},
        {"xfje", "消费金额", K::Money, false, F::Sum}, {"yhje", "折扣优惠", K::Money, false, F::Sum},
        {"zsje", "赠送", K::Money, false, F::Sum}, {"mlje", "次卡金额", K::Money, false, F::Sum},
        {"ysje", "应收额", K::Money, false, F::Sum}, {"jzsj", "结账时间", K::DateTime}, {"Users", "操作员"},
        {"ZKms", "折扣"}, {"Sybm", "收银点"}, {"lhsp", "相关手牌"},
        {"zdkhbh", "zdkhbh", K::Text, true}, {"zdxmjp", "zdxmjp", K::Text, true}};
    // These amounts are hidden yet keep their type and sum footer, unlike the plain text columns
    // added after them.
    for (const char* hiddenSum : {"mdje", "ssje", "syje", "lqje", "yjje", "djq"})
        columns.append({hiddenSum, hiddenSum, K::Money, true, F::Sum});
    for (const char* hidden : {"jzbz", "jzd", "jbsj", "jbbc", "zsp", "rjsj"}) columns.append({hidden, hidden, K::Text, true});
    return columns;
}

}  // namespace

TFjzdtj::TFjzdtj(TFdm& fdm, QWidget* parent) : QueryFrame(fdm, QStringLiteral("Fjzdtj"), QStringLiteral("结帐单统计"), parent)
{
    RzComboBox1->addItems({QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox2 = AddList("RzComboBox2", QStringLiteral("付款方式："), QStringLiteral("所有付款方式"), PaymentMethodNames(fdm));
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("姓名/拼音码："));
    RzEdit2 = AddKeyword("RzEdit2", QStringLiteral("手牌号："));
    RzEdit1 = AddKeyword("RzEdit1", QStringLiteral("结账单号："));

    DBGridEh1 = new QueryGrid(QStringLiteral("DBGridEh1"), billColumns(), this);
    // The bill grid must exist first, because it is handed to the panes. Only the resulting
    // splitter is then added to the body.
    m_detail = MakeBillDetailPanes(DBGridEh1, this);
    DBGridEh2 = m_detail.lines;
    DBGridEh3 = m_detail.payments;
    RzLabel10 = m_detail.linesCaption;
    RzLabel8 = m_detail.paymentsCaption;
    Body()->addWidget(m_detail.splitter);

    for (QComboBox* list : {RzComboBox1, RzComboBox2, RzComboBox5}) FindOnChange(list);
    for (QLineEdit* edit : {RzEdit3, RzEdit2, RzEdit1}) FindOnChange(edit);
    FindOnPeriodChange();
    connect(DBGridEh1, &QueryGrid::RowClicked, this, &TFjzdtj::ShowBill);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh3->Export(m_fdm, 1); });
    Find();
}

SettledBillFilter TFjzdtj::Filter() const
{
    // The values are matched by position, and the last three are all plain text: name, tag, bill
    // number. Swapping two of them would still compile but search the wrong field.
    return {Period(), TimeType(), ListValue(RzComboBox2), ListValue(RzComboBox5), RzEdit3->text(), RzEdit2->text(),
            RzEdit1->text()};
}

void TFjzdtj::Query()
{
    DBGridEh1->Load(m_fdm, SettledBillQuery(m_fdm.Dialect(), Filter()));
}

void TFjzdtj::ShowBill(int row)
{
    const QString bill = DBGridEh1->Value(row, QStringLiteral("Zdh")).toString().trimmed();
    // Without a bill number there is nothing to look up, and the panes keep what they showed
    // before.
    if (bill.isEmpty()) return;
    ShowBillDetail(m_fdm, m_detail, bill, this);
}
