/*
 * Builds a window that lists member top-ups by period, kind, staff, payment method and keyword,
 * and prints the slip of a chosen row again. Filter gathers the widget values, Query loads the
 * grid with them, and Reprint works on the row that CurrentRecord reads back out of that grid. The
 * grid is thus also the data source of the slip, so the fields a reprint needs must stay among its
 * columns.
 */
#include "TFczdcx.h"
#include "QueryGrid.h"
#include "QuerySources.h"
#include "members/TopUpReprint.h"
#include "slips/PdmRep.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QList<GridColumn> topUpColumns()
{
    using K = GridColumn::Kind;
    using F = GridColumn::Footer;
    QList<GridColumn> columns{
        {"Czdh", "充值单号"}, {"CzCreated", "充值时间", K::DateTime}, {"CardNum", "卡自编号"}, {"hyxm", "会员姓名"},
        {"Czssje", "实收金额", K::Money, false, F::Sum}, {"Czczje", "卡内充值", K::Money, false, F::Sum},
        {"CzUser", "操作员"}, {"CzRemark", "充值备注"}, {"czcs", "充值次数"}, {"Czfs", "付款方式"}};
    // CzHyId is hidden but still needed: CurrentRecord reads it for the reprint.
    for (const char* hidden : {"CzHyId", "Czjbsj", "Czrjsj", "CZsyd", "Czbm"}) columns.append({hidden, hidden, K::Text, true});
    return columns;
}
}  // namespace

// The base class is initialised before m_host, so host.fdm is read before host is moved from.
TFczdcx::TFczdcx(MemberHost host, QWidget* parent)
    : QueryFrame(host.fdm, QStringLiteral("Fczdcx"), QStringLiteral("充值单查询"), parent), m_host(std::move(host))
{
    RzComboBox1->addItems({QStringLiteral("充值时间"), QStringLiteral("交班时间"), QStringLiteral("日结时间")});
    RzComboBox1->setCurrentIndex(0);
    RzComboBox3 = AddList("RzComboBox3", QStringLiteral("充值类型："), QStringLiteral("所有充值单"),
                          {QStringLiteral("发卡充值单"), QStringLiteral("旧卡充值单")});
    RzComboBox4 = AddList("RzComboBox4", QStringLiteral("介绍人："), QStringLiteral("所有服务员"), AllStaffNumbers(m_fdm));
    RzComboBox5 = AddList("RzComboBox5", QStringLiteral("操作员："), QStringLiteral("所有操作员"), OperatorCodes(m_fdm));
    RzComboBox2 = AddList("RzComboBox2", QStringLiteral("付款方式："), QStringLiteral("所有方式"), TopUpMethodNames(m_fdm));
    RzEdit3 = AddKeyword("RzEdit3", QStringLiteral("卡号/姓名："));
    RzBitBtn3 = new QPushButton(QStringLiteral("补打充值单"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn3->setAutoDefault(false);
    AddFilter(QString(), RzBitBtn3);
    DBGridEh5 = new QueryGrid(QStringLiteral("DBGridEh5"), topUpColumns(), this);
    Body()->addWidget(DBGridEh5);

    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { DBGridEh5->Export(m_fdm, 0); });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFczdcx::Reprint);
    // Query uses the grid and the filter widgets, so the first search has to wait until they are
    // all built.
    Find();
}

TopUpRecordFilter TFczdcx::Filter() const
{
    // The kind is passed by list position, 1 for 发卡充值单 and 2 for 旧卡充值单, so reordering the entries
    // changes what is found. A combo box without a selection gives -1, which becomes 0, the entry
    // for all.
    return {Period(), TimeType(), qMax(0, RzComboBox3->currentIndex()), ListValue(RzComboBox4), ListValue(RzComboBox5),
            ListValue(RzComboBox2), RzEdit3->text()};
}

void TFczdcx::Query()
{
    DBGridEh5->Load(m_fdm, TopUpRecordQuery(m_fdm.Dialect(), Filter()));
}

std::optional<TopUpRecordRow> TFczdcx::CurrentRecord() const
{
    if (DBGridEh5->IsEmpty()) return std::nullopt;
    // With no current cell the view reports row -1, which becomes 0; the check above makes sure
    // there is a first row.
    const int row = qMax(0, DBGridEh5->View->currentIndex().row());
    const auto value = [&](const char* field) { return DBGridEh5->Value(row, QString::fromLatin1(field)); };
    return TopUpRecordRow{value("Czdh").toString(), value("CzHyId").toString(), dateTimeFromSql(value("CzCreated")),
                          value("CzRemark").toString(), Money::fromVariant(value("Czczje"))};
}

void TFczdcx::Reprint()
{
    const std::optional<TopUpRecordRow> record = CurrentRecord();
    if (!record || !m_host.slips) return;
    TFDMRep::ShowResult(PrintTopUpReprint(*m_host.slips, PrepareTopUpReprint(*record)), this);
}
