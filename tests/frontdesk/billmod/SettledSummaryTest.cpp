#include "BillModFixture.h"
#include "reports/summary/BusinessSummary.h"

// The back office's business summary over a bill that the cashier's own settle wrote.
namespace {
class SettledSummaryTest : public BillModTest {
protected:
    SlipData summaryOfToday() const
    {
        const QDate today = fdm->ServerNow().date();
        return BusinessSummaryData(*fdm, {{QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59))}, 0,
                                          QStringLiteral("Admin")});
    }
};

TEST_P(SettledSummaryTest, TheSummaryAddsUpWhatTheSettleWrote)
{
    fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, cusje) VALUES ('K1', ?, 0)"), {u8("甲公司")});
    fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, hyk) VALUES ('T9', ?, 1, ?, 1)"),
             {u8("会员储值卡"), u8("启用")});
    addMember(QStringLiteral("M1"), "100.00");
    settle([](SettleRequest& r) {
        r.memberId = QStringLiteral("M1");
        r.memberName = QStringLiteral("张三");
        r.cash = Money();
        r.amounts[Tender::MemberCard] = Money::fromYuan(50);
        r.amounts[Tender::OnAccount] = Money::fromYuan(38);
        r.accountCustomerCode = QStringLiteral("K1");
        r.accountCustomerName = QStringLiteral("甲公司");
    });

    const SlipData data = summaryOfToday();
    const auto figure = [&data](const char* name) { return data.variables.value(QString::fromUtf8(name)); };
    EXPECT_EQ(figure("消费合计"), "88.00");
    EXPECT_EQ(figure("会员卡合计"), "50.00");
    EXPECT_EQ(figure("挂账合计"), "38.00");
    EXPECT_EQ(figure("结账收款"), "0.00") << "card and on-account leave nothing to collect";
    EXPECT_EQ(figure("人次"), "2.00") << "two tags settled";
    const QList<SlipRow> categories = data.datasets.value(QStringLiteral("categories")).rows;
    ASSERT_EQ(categories.size(), 1) << "the fixture's lines carry no category";
    EXPECT_EQ(categories[0].text(QStringLiteral("hqxf")), "88.00");
    EXPECT_EQ(categories[0].text(QStringLiteral("zke")), "0.00");
}

DB_TEST_SUITE(SettledSummaryTest);
}  // namespace
