/*
 * Settles the fixture's basket and checks how the back-office reports see the resulting bill.
 * Every test starts with settleBasket and uses the settle time it returns, both to compare the
 * stored times and to build the report period. The pivot and the summary have to count the
 * take-out under all three time types, while the member ranking has to leave it out.
 */
#include "TakeoutFixture.h"
#include "data/Fdm.h"
#include "queries/MemberQuerySources.h"
#include "reports/pivot/BillPivot.h"
#include "reports/summary/BusinessSummary.h"

// The back office's reports over a take-out the cashier settled: found under every time type
// like any other bill, and never taken for a member's consumption.
namespace {
class TakeoutReportsTest : public TakeoutTest {
protected:
    // Pays 50 in cash for a due of 46.20. The reports should therefore show 46.20, the amount
    // kept, and not the 50 handed over. A failed EXPECT does not stop the caller, so the tests
    // assert r.ok again.
    TakeoutSettleResult settleBasket()
    {
        const TakeoutSettleResult r = settle(openBill(), QStringLiteral("现金"), QStringLiteral("50"));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r;
    }
    // The day is taken from the settle time and not from the clock, so a run that passes midnight
    // still looks at the day of the bill.
    static QueryPeriod dayOf(const QDateTime& time)
    {
        return {QDateTime(time.date(), QTime(0, 0)), QDateTime(time.date(), QTime(23, 59, 59))};
    }
};

// Indexed by the timeType number the filters take; the names serve only to label a failed check.
const char* const TimeTypes[] = {"结账时间", "交班时间", "日结时间"};

TEST_P(TakeoutReportsTest, TheBillAndItsPaymentCarryTheDayCloseTime)
{
    const TakeoutSettleResult r = settleBasket();
    ASSERT_TRUE(r.ok);
    // The day-close time is filled at the settle itself, with the same value as the settle time.
    // Without it a report by that time type could not find the bill.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT rjsj FROM Jzzd WHERE Zdh = ?"), {r.billNumber}).toDateTime(), r.settleTime);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT fkrj FROM Fkmx WHERE fkZdh = ?"), {r.billNumber}).toDateTime(), r.settleTime);
}

TEST_P(TakeoutReportsTest, PivotAndSummaryCountTheTakeoutUnderEveryTimeType)
{
    const TakeoutSettleResult r = settleBasket();
    ASSERT_TRUE(r.ok);
    for (int timeType = 0; timeType < 3; ++timeType) {
        SettledBillFilter filter;
        filter.period = dayOf(r.settleTime);
        filter.timeType = timeType;
        const BillPivot pivot = BuildBillPivot(*fdm, filter, true);
        EXPECT_EQ(pivot.totals.count, 1) << TimeTypes[timeType];
        // The pivot names its payment columns by position counted from one, so a method at index 0
        // is summed in m1. An index of -1 would ask for m0, hence the ASSERT before the sum is
        // read.
        const qsizetype cash = pivot.methods.indexOf(QStringLiteral("现金"));
        ASSERT_GE(cash, 0) << TimeTypes[timeType];
        EXPECT_EQ(pivot.totals.MoneySum(QStringLiteral("m%1").arg(cash + 1)).toString(), "46.20") << TimeTypes[timeType];

        const SlipData summary = BusinessSummaryData(*fdm, {dayOf(r.settleTime), timeType, QStringLiteral("001")});
        QStringList payments;
        for (const SlipRow& row : summary.datasets.value(QStringLiteral("payments")).rows)
            payments << row.text(QStringLiteral("fkmc")) + u' ' + row.text(QStringLiteral("fkje"));
        // Comparing the whole list also proves that no other payment row is in the summary.
        EXPECT_EQ(payments, QStringList{QStringLiteral("现金 46.20")}) << TimeTypes[timeType];
    }
}

TEST_P(TakeoutReportsTest, TheMemberRankingLeavesTakeoutsOut)
{
    const TakeoutSettleResult r = settleBasket();
    ASSERT_TRUE(r.ok);
    // A member's bill of the same day beside it.
    fdm->Run(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, xfje, yhje, ysje, zsje, mdje, mlje, jzsj, jbsj, rjsj) "
                            "VALUES ('M-BILL', 'M1', ?, 'ZS', 10, 0, 10, 0, 0, 0, ?, ?, ?)"),
             {QStringLiteral("张三"), r.settleTime, r.settleTime, r.settleTime});
    // The take-out bill of 46.20 lies in the same period as the member's bill of 10, so a ranking
    // that let it in would show a second entry beside M1.
    for (int timeType = 0; timeType < 3; ++timeType) {
        const QueryStatement ranking = MemberRankingQuery(fdm->Dialect(), {dayOf(r.settleTime), timeType, {}});
        QSqlQuery q = fdm->Run(ranking.RowsSql(), ranking.params);
        QStringList members;
        while (q.next())
            members << q.value(QStringLiteral("zdkhbh")).toString().trimmed() + u'/' +
                           q.value(QStringLiteral("zdkhxm")).toString().trimmed();
        EXPECT_EQ(members, QStringList{QStringLiteral("M1/张三")}) << TimeTypes[timeType];
    }
}

DB_TEST_SUITE(TakeoutReportsTest);
}  // namespace
