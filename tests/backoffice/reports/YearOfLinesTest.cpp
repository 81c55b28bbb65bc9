/*
 * Checks that two ranking reports stay exact when the sums are very large. One recursive insert
 * fills lbxf with identical lines an hour apart, the expected totals are worked out in whole cents
 * and thousandths, and both the row and the separately read footer of each query must match them.
 */
#include "queries/QueryStatement.h"
#include "reports/ReportQueries.h"
#include "support/DbFixture.h"

namespace {

class YearOfLinesTest : public DbTest {
protected:
    // Lines of one item an hour apart from the start, each at the amount and quantity.
    void settleLines(int count, const QDateTime& start, const char* amount, const char* quantity)
    {
        const SqlDialect& d = fdm->Dialect();
        // On PostgreSQL the bound start is cast, so that it has a timestamp type before the
        // minutes are added; line i lies i * 60 minutes after it.
        const QString at = d.addMinutes(d.isPostgres() ? QStringLiteral("CAST(? AS TIMESTAMP)") : QStringLiteral("?"),
                                        QStringLiteral("i * 60"));
        // The recursion runs while i is below count - 1, so a count of 3 gives i = 0, 1, 2. The
        // bound values must keep the order of the question marks: quantity, amount, start.
        fdm->Run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO lbxf (Pkid, xmbm, xmmc, lbbm, lbmc, xssl, xfje, jzsj) "
                                "SELECT 'L' || i, '01', 'A', 'C1', 'B', CAST(? AS %2), CAST(? AS %3), %4 FROM n")
                     .arg(count - 1)
                     .arg(d.quantity(), d.money(), at),
                 {Quantity::fromString(QString::fromLatin1(quantity)).toVariant(),
                  Money::fromString(QString::fromLatin1(amount)).toVariant(), start});
    }
};
DB_TEST_SUITE(YearOfLinesTest);

// A year of lines at the cap, every hour: the rankings and their footers give the sums to the
// cent, as the lines add up.
TEST_P(YearOfLinesTest, TheRankingsSumAYearOfLinesAtTheCapToTheCent)
{
    // This makes 8784 lines, the last of them 8783 hours after the start and so one hour before
    // the period ends.
    const int lines = 366 * 24;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    settleLines(lines, start, "99999999.99", "99999999.999");
    const QueryPeriod year{start, start.addDays(366)};

    // Integer arithmetic keeps the expectation exact: 9,999,999,999 cents times 8784 is
    // 87,839,999,991,216 cents, or 878,399,999,912.16.
    const Money amount = Money::fromCents(Money::EntryCapCents) * lines;
    const Quantity quantity = Quantity::fromThousandths(99'999'999'999 * qint64(lines));
    ItemRankingFilter items;
    items.period = year;
    items.timeType = 1;
    CategoryRankingFilter categories;
    categories.period = year;
    // The lines share one item and one category, so the first row of either ranking must already
    // hold the whole sum.
    for (const QueryStatement& s : {ItemRankingQuery(fdm->Dialect(), items), CategoryRankingQuery(fdm->Dialect(), categories)}) {
        QSqlQuery q = fdm->Run(s.RowsSql(), s.params);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromVariant(q.value(QStringLiteral("je"))), amount);
        EXPECT_EQ(Quantity::fromVariant(q.value(QStringLiteral("sl"))), quantity);
        const QueryTotals totals = ReadTotals(*fdm, s, {QStringLiteral("je"), QStringLiteral("sl")});
        EXPECT_EQ(totals.MoneySum(QStringLiteral("je")), amount);
        EXPECT_EQ(totals.QuantitySum(QStringLiteral("sl")), quantity);
    }
}

}  // namespace
