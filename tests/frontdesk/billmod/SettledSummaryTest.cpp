/*
 * Settles a bill through the fixture and then reads the day's business summary from the same
 * database, so the figures checked are the ones a real settle wrote, not rows made up for the
 * report. The payment methods, the member and the customer go in first, then comes the settle, and
 * summaryOfToday runs last. Amounts are compared as text, so "88" would not pass for "88.00".
 */
#include "BillModFixture.h"
#include "reports/summary/BusinessSummary.h"
#include "rooms/RoomDeposits.h"

// The back office's business summary over a bill that the cashier's own settle wrote.
namespace {
class SettledSummaryTest : public BillModTest {
protected:
    // Covers one whole day, 00:00:00 to 23:59:59, on the date ServerNow gives. It reads what is
    // stored at the moment of the call, so it has to follow the settle.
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
    // Cash is set to zero because the other two tenders already cover the bill: 50 by card plus 38
    // on account makes 88.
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
    // The assertion on the size also protects the two index reads below. Lines without a category
    // still gather in one row, which therefore holds the full 88.00.
    const QList<SlipRow> categories = data.datasets.value(QStringLiteral("categories")).rows;
    ASSERT_EQ(categories.size(), 1) << "the fixture's lines carry no category";
    EXPECT_EQ(categories[0].text(QStringLiteral("hqxf")), "88.00");
    EXPECT_EQ(categories[0].text(QStringLiteral("zke")), "0.00");
}

// A 100.00 deposit by bank card netted against a bill of 88.00, 12.00 handed back in cash: the
// bank card took 100.00 and the checkout's cash -12.00; each method's total says so, and every
// method's money adds up to the bill's takings.
TEST_P(SettledSummaryTest, ANettedDepositCountsUnderItsOwnMethod)
{
    fdm->Run(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Fkfsqy, yhk) VALUES ('T8', ?, 9, ?, 1)"),
             {u8("银行卡"), u8("启用")});
    // The deposit names tag G1 and the method by its name, so the T8 row and the booking are both
    // in place before it is taken.
    bookEightyEight();
    const DepositResult taken = TakeDeposit(*fdm, QStringLiteral("Admin"), QStringLiteral("001"),
                                            {QStringLiteral("G1"), QString(), u8("银行卡"), QStringLiteral("100.00"), QString()});
    ASSERT_TRUE(taken.ok) << taken.message.toStdString();
    const QString bill = settle();
    ASSERT_EQ(payments(bill), QStringList{u8("现金=-12.00")});

    const SlipData data = summaryOfToday();
    const auto figure = [&data](const char* name) { return data.variables.value(QString::fromUtf8(name)); };
    EXPECT_EQ(figure("消费合计"), "88.00");
    EXPECT_EQ(figure("银行卡合计"), "100.00");
    EXPECT_EQ(figure("结账收款"), "-12.00");
    // The total follows the checkout's own money, so the 100.00 taken earlier as a deposit is not
    // in it.
    EXPECT_EQ(figure("总计"), "-12.00");
    QStringList byMethod;
    Money taken88;
    for (const SlipRow& row : data.datasets.value(QStringLiteral("payments")).rows) {
        byMethod << row.text(QStringLiteral("fkmc")) + u'=' + row.text(QStringLiteral("fkje"));
        taken88 += Money::fromString(row.text(QStringLiteral("fkje")));
    }
    // The list is compared in order, so cash has to come before the bank card.
    EXPECT_EQ(byMethod, (QStringList{u8("现金=-12.00"), u8("银行卡=100.00")}));
    EXPECT_EQ(taken88, yuan("88.00"));
}

DB_TEST_SUITE(SettledSummaryTest);
}  // namespace
