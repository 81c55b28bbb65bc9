/*
 * Checks how the running numbers of members, top-ups, withdrawals and points entries are formed: a
 * prefix, the server's day as yyMMdd and four digits, starting at 0000 each day.
 */
#include "MemberFixture.h"
#include "members/MemberNumbers.h"

namespace {
class MemberNumbersTest : public MemberTest {};
DB_TEST_SUITE(MemberNumbersTest);

TEST_P(MemberNumbersTest, EachSeriesCountsPerServerDayUnderItsOwnPrefix)
{
    const QDateTime now = fdm->ServerNow();
    const QString day = now.toString(QStringLiteral("yyMMdd"));
    const QString yesterday = now.addDays(-1).toString(QStringLiteral("yyMMdd"));
    EXPECT_EQ(NextMemberId(*fdm, now), day + "0000");
    // Yesterday's 0007 must not count: the next Id is today's 0001, not 0008.
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh) VALUES (?, 'A'), (?, 'B')"), {day + "0000", yesterday + "0007"});
    EXPECT_EQ(NextMemberId(*fdm, now), day + "0001");

    // Top-ups and withdrawals share one column as two series.
    fdm->Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId) VALUES (?, 'A')"), {"CZ" + day + "0004"});
    EXPECT_EQ(NextTopUpNumber(*fdm, now), "CZ" + day + "0005");
    EXPECT_EQ(NextWithdrawalNumber(*fdm, now), day + "0000");
    // A withdrawal has no prefix. Its 0000 leads to 0001, while the top-ups stay at CZ and 0005.
    fdm->Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId) VALUES (?, 'A')"), {day + "0000"});
    EXPECT_EQ(NextWithdrawalNumber(*fdm, now), day + "0001");
    EXPECT_EQ(NextTopUpNumber(*fdm, now), "CZ" + day + "0005");
    EXPECT_EQ(NextPointsNumber(*fdm, now), "CJ" + day + "0000");
}

}  // namespace
