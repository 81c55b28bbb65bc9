/*
 * Shows the members that matched a search as table rows and lets the operator choose one. The rows
 * follow the order of the list passed in and are not sorted here, so the row that Pick stores is
 * also the index into the caller's list. The OK button and a double click both go through Pick;
 * Cancel closes the dialog with the stored row still -1.
 */
#include "MemberPickList.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

MemberPickList::MemberPickList(const QList<PointsMember>& members, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MemberPickList"));
    setWindowTitle(QStringLiteral("选择会员"));
    Members = new QTableWidget(int(members.size()), 4, this);
    Members->setObjectName(QStringLiteral("Members"));
    Members->setHorizontalHeaderLabels(
        {QStringLiteral("会员卡号"), QStringLiteral("客户姓名"), QStringLiteral("联系电话"), QStringLiteral("可用积分")});
    Members->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Members->setSelectionBehavior(QAbstractItemView::SelectRows);
    Members->setSelectionMode(QAbstractItemView::SingleSelection);
    Members->verticalHeader()->hide();
    for (int row = 0; row < members.size(); ++row) {
        const PointsMember& m = members[row];
        const QStringList cells{m.cardNumber, m.name, m.phone, PointsText(m.points)};
        for (int c = 0; c < cells.size(); ++c) Members->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // selectRow also makes row 0 the current one, so OK without a prior click picks the first
    // member.
    if (!members.isEmpty()) Members->selectRow(0);
    OkButton = new QPushButton(QStringLiteral("确定"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Members);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &MemberPickList::Pick);
    connect(Members, &QTableWidget::cellDoubleClicked, this, &MemberPickList::Pick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MemberPickList::Pick()
{
    // currentRow is -1 when the table is empty; the dialog then stays open instead of being
    // accepted without a member.
    m_picked = Members->currentRow();
    if (m_picked >= 0) accept();
}
