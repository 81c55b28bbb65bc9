/*
 * Lists staff commissions by period, kind, technician, service staff, operator and item, with the
 * amounts summed in the footer. The constructor fills the lists from the database, builds the grid
 * and starts the first search; after that a change of any filter leads to Query, which reads all
 * of them afresh through Filter.
 */
#include "TFygtctj.h"
#include "QueryGrid.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFygtctj::TFygtctj(TFdm& fdm, QWidget* parent)
    : QueryFrame(fdm, QStringLiteral("Fygtctj"), QStringLiteral("员工提成统计"), parent)
{
    RzComboBox1->addItems({QStringLiteral("结账时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox2 = AddList("RzComboBox2", QStringLiteral("提成类型："), QStringLiteral("所有提成"),
                          {QStringLiteral("技师类提成"), QStringLiteral("服务员提成")});
    // This list and the next come from the same function and differ only in the staff code passed
    // to it.
    RzComboBox3 = AddList("RzComboBox3", QStringLiteral("技师工号："), QStringLiteral("所有技师"), StaffNumbers(fdm, QStringLiteral("JS")));
    RzComboBox4 = AddList("RzComboBox4", QStringLiteral("服务员："), QStringLiteral("所有服务员"), StaffNumbers(fdm, QStringLiteral("FW")));
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(fdm));
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("项目/拼音码："));

    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    DBGridEh2 = new QueryGrid(QStringLiteral("DBGridEh2"),
                              {{"tczdh", "账单号"}, {"tcgh", "工号"}, {"tcxm", "姓名"}, {"je", "提成金额", K::Money, false, F::Sum},
                               {"tcxmmc", "项目名称"}, {"tcxmsl", "数量", K::Quantity}, {"tcxmdj", "单价", K::Money},
                               {"tczl", "种类"}, {"tcrjsj", "日结时间", K::DateTime}, {"tcjzsj", "结账时间", K::DateTime},
                               {"tcjbsj", "交班时间", K::DateTime}, {"tcczy", "操作员"}, {"tcxmbm", "tcxmbm", K::Text, true},
                               {"tcxmjp", "tcxmjp", K::Text, true}, {"tcygjp", "tcygjp", K::Text, true},
                               {"syd", "syd", K::Text, true}},
                              this);
    Body()->addWidget(DBGridEh2);

    // Connected after the lists are filled, so that filling them does not search before the grid
    // is ready.
    for (QComboBox* list : {RzComboBox1, RzComboBox2, RzComboBox3, RzComboBox4, RzComboBox5}) FindOnChange(list);
    FindOnChange(RzEdit3);
    FindOnPeriodChange();
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh2->Export(m_fdm, 0); });
    Find();
}

CommissionFilter TFygtctj::Filter() const
{
    // The kind goes in by position, 1 for 技师类提成 and 2 for 服务员提成, with -1 raised to 0 for all. The
    // three ListValue results must keep the order technician, service staff, operator.
    return {Period(), TimeType(), qMax(0, RzComboBox2->currentIndex()), ListValue(RzComboBox3), ListValue(RzComboBox4),
            ListValue(RzComboBox5), RzEdit3->text()};
}

void TFygtctj::Query()
{
    DBGridEh2->Load(m_fdm, CommissionQuery(m_fdm.Dialect(), Filter()));
}
