/*
 * Builds a window that lists points entries by period, category and keyword, with their sum in the
 * footer. The constructor connects the export but starts no search, so the grid stays empty until
 * the user asks for one; Query then loads it with what Filter reads from the widgets at that
 * moment.
 */
#include "TFjfmxtj.h"
#include "QueryGrid.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFjfmxtj::TFjfmxtj(MemberHost host, QWidget* parent)
    : QueryFrame(host.fdm, QStringLiteral("Fjfmxtj"), QStringLiteral("积分明细统计"), parent), m_host(std::move(host))
{
    labtitle->setText(QStringLiteral("积分明细查询"));
    RzComboBox1->addItems({QStringLiteral("积分时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox4 = AddList("RzComboBox4", QStringLiteral("积分类别："), QStringLiteral("所有类别"),
                          {QStringLiteral("结账积分"), QStringLiteral("扣减积分"), QStringLiteral("增加积分")});
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("卡号/姓名/拼音码"));
    using K = GridColumn::Kind;
    DBGridEh5 = new QueryGrid(QStringLiteral("DBGridEh5"),
                              {{"jfzdh", "单号"}, {"jfsj", "积分时间", K::DateTime}, {"CardNum", "卡自编号"},
                               {"hyxm", "会员姓名"}, {"zdjf", "积分", K::Money, false, GridColumn::Footer::Sum},
                               {"Users", "操作员"}, {"jfbm", "充值类别"}, {"jfbz", "备注"}},
                              this);
    Body()->addWidget(DBGridEh5);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh5->Export(m_fdm, 0); });
}

PointsLedgerFilter TFjfmxtj::Filter() const
{
    // The category is passed by position: 1 is 结账积分, 2 扣减积分 and 3 增加积分. No selection, -1, counts
    // as 0, all categories.
    return {Period(), TimeType(), qMax(0, RzComboBox4->currentIndex()), RzEdit3->text()};
}

void TFjfmxtj::Query()
{
    DBGridEh5->Load(m_fdm, PointsLedgerQuery(m_fdm.Dialect(), Filter()));
}
