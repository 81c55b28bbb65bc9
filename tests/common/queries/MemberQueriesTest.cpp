/*
 * Runs the member queries against the rows that the fixture inserts around day D and mostly
 * compares one column of the result, in order. The case tables vary the time type, the period, the
 * kind or the keyword. Time types 0, 1 and 2 read a row's own, shift and day-end time, which the
 * fixture sets a day apart, so the same rows are asked for at D, D+1 and D+2. One test without a
 * database checks the texts of a reprinted top-up slip.
 */
#include "MemberQueryFixture.h"
#include "members/TopUpReprint.h"
#include "support/SeededMethods.h"

namespace {
DB_TEST_SUITE(MemberQueryTest);

using L = QStringList;

TEST_P(MemberQueryTest, TopUpRecordsByKindAndTimeType)
{
    struct Case {
        int timeType;
        int plusDays;  // the period: day D plus this
        int kind;
        L numbers;
    };
    // CZ0 lies one second before D, so its shift time falls on D and not in the D+1 asked for with
    // time type 1. Kind 1 takes the card-issue top-up and kind 2 the others, withdrawal included.
    const Case cases[] = {
        {0, 0, 0, {"CZ1", "CZ2", "260310", "CZ3"}},  // both bounds included, the withdrawal too
        {0, 0, 1, {"CZ1"}},
        {0, 0, 2, {"CZ2", "260310", "CZ3"}},
        {1, 1, 0, {"CZ1", "CZ2", "CZ3"}},  // a withdrawal has no shift time
        {1, 1, 2, {"CZ2", "CZ3"}},
        {2, 2, 0, {"CZ1", "CZ2", "CZ3"}},  // nor a day-end time
        {0, -1, 0, {"CZ0"}},
    };
    for (const Case& c : cases) {
        TopUpRecordFilter f;
        f.period = Day(c.plusDays);
        f.timeType = c.timeType;
        f.kind = c.kind;
        EXPECT_EQ(Values(TopUpRecordQuery(fdm->Dialect(), f), "Czdh"), c.numbers)
            << "time type " << c.timeType << " kind " << c.kind;
    }
}

TEST_P(MemberQueryTest, TopUpRecordsByListsAndKeyword)
{
    // The fixture adds 微信, 购物券 and 优惠; the last two carry a flag that keeps them out of this list.
    EXPECT_EQ(TopUpMethodNames(*fdm), (L{"现金", "挂账"} + SeededMethodNames(*fdm, NotForTopUps) + L{"微信"}))
        << "no count card, voucher, member card or discount";
    EXPECT_EQ(AllStaffNumbers(*fdm), (L{"F01", "F02"}));

    struct Case {
        const char* introducer;
        const char* operatorCode;
        const char* method;
        const char* keyword;
        L numbers;
    };
    // Filters combine: the last case keeps CZ1 and loses CZ2, which has another operator and
    // method. CZ0 also fits F01, 001 and 现金 but lies on the day before. As a LIKE wildcard the _
    // in b_2 would have matched B-202.
    const Case cases[] = {
        {"F01", "", "", "", {"CZ1"}},
        {"F02", "", "", "", {"CZ2"}},
        {"", "001", "", "", {"CZ1", "260310", "CZ3"}},
        {"", "002", "", "", {"CZ2"}},
        {"", "", "微信", "", {"CZ2"}},
        {"", "", "现金", "", {"CZ1"}},
        {"", "", "", "8001", {"CZ1", "CZ2"}},         // card number
        {"", "", "", "a-101", {"CZ1", "CZ2"}},        // the card's own number, any case
        {"", "", "", "李明", {"CZ1", "CZ2"}},         // name
        {"", "", "", "lm", {"CZ1", "CZ2"}},           // pinyin
        {"", "", "", "0000111", {"CZ1", "CZ2"}},      // telephone
        {"", "", "", " 8002 ", {"260310", "CZ3"}},    // trimmed
        {"", "", "", "b_2", {}},                      // "_" is no wildcard
        {"", "001", "现金", "8001", {"CZ1"}},
    };
    for (const Case& c : cases) {
        TopUpRecordFilter f;
        f.period = Day();
        f.introducer = QString::fromUtf8(c.introducer);
        f.operatorCode = QString::fromUtf8(c.operatorCode);
        f.method = QString::fromUtf8(c.method);
        f.keyword = QString::fromUtf8(c.keyword);
        EXPECT_EQ(Values(TopUpRecordQuery(fdm->Dialect(), f), "Czdh"), c.numbers)
            << c.introducer << "|" << c.operatorCode << "|" << c.method << "|" << c.keyword;
    }
}

TEST(TopUpReprintTest, KindTextTimeAndWithdrawalSlip)
{
    const QDateTime at(QDate(2026, 3, 10), QTime(9, 8, 7));
    struct Case {
        TopUpRecordRow row;
        bool withdrawal;
        const char* kind;
        const char* time;
        const char* amount;
    };
    // The sign of the amount decides: -30 gives a withdrawal slip with no kind, a four-digit year
    // and 30.00 without the sign. Otherwise the remark gives the kind, with * standing for a plain
    // top-up, and the amount text stays empty.
    const Case cases[] = {
        {{"CZ1", "M1", at, " 发卡充值 ", Money::fromString("120")}, false, "发卡充值(补)", "26-03-10 09:08:07", ""},
        {{" CZ2 ", " M1 ", at, "*", Money::fromString("50")}, false, "充值单(补)", "26-03-10 09:08:07", ""},
        {{"260310", "M2", at, "*", Money::fromString("-30")}, true, "", "2026-03-10 09:08:07", "30.00"},
    };
    for (const Case& c : cases) {
        const TopUpReprint r = PrepareTopUpReprint(c.row);
        EXPECT_EQ(r.withdrawal, c.withdrawal);
        EXPECT_EQ(r.number, c.row.number.trimmed());
        EXPECT_EQ(r.memberId, c.row.memberId.trimmed());
        EXPECT_EQ(r.kind, QString::fromUtf8(c.kind));
        EXPECT_EQ(r.time, QString::fromUtf8(c.time));
        EXPECT_EQ(r.amount, QString::fromUtf8(c.amount));
    }
}

QueryStatement ranking(const SqlDialect& d, const QueryPeriod& period, int timeType, const char* keyword)
{
    // Sorted by xf; the last argument true puts the highest first, as the orders expected below
    // show.
    return MemberRankingQuery(d, {period, timeType, QString::fromUtf8(keyword)}, QStringLiteral("xf"), true);
}

TEST_P(MemberQueryTest, RankingSumsPerMemberIdAndName)
{
    const QueryStatement all = ranking(fdm->Dialect(), Day(), 0, "");
    EXPECT_EQ(Values(all, "zdkhxm"), (L{"李明", "李小明", "王五"})) << "a rename gives two rows; 无 is never listed";
    EXPECT_EQ(Values(all, "zdkhbh"), (L{"M1", "M1", "M2"}));
    // The first row is the one with the highest xf. Its ys is 89.50 + 7.00 = 96.50.
    QSqlQuery q = fdm->Run(all.RowsSql(), all.params);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromVariant(q.value("xf")), Money::fromString("107.00"));  // B1 and B6, not B3 of the day before
    EXPECT_EQ(Money::fromVariant(q.value("yh")), Money::fromString("10.00"));
    EXPECT_EQ(Money::fromVariant(q.value("ys")), Money::fromString("96.50"));
    EXPECT_EQ(Money::fromVariant(q.value("ml")), Money::fromString("0.50"));
    // The totals count the three groups, not their four bills: 107 + 50 + 20 = 177 and 96.50 + 50
    // + 20 = 166.50. B4's 999.00 has no member and must not enter.
    const QueryTotals totals = ReadTotals(*fdm, all, {"xf", "ys"});
    EXPECT_EQ(totals.count, 3);
    EXPECT_EQ(totals.MoneySum("xf"), Money::fromString("177.00"));
    EXPECT_EQ(totals.MoneySum("ys"), Money::fromString("166.50"));

    struct Case {
        int timeType;
        int plusDays;
        const char* keyword;
        L names;
    };
    // The name is matched as the bill holds it, so 李明 finds one of M1's two rows while m1 finds
    // both. % finds nothing, since it is taken as a plain character.
    const Case cases[] = {
        {1, 1, "", {"李明", "李小明", "王五"}},  // shift time
        {2, 2, "", {"李明", "李小明", "王五"}},  // day-end time
        {1, 0, "", {"李明"}},                    // B3's shift falls on D
        {0, 0, "无", {}},
        {0, 0, "w", {"王五"}},                   // pinyin; the bill without a member stays out
        {0, 0, "m1", {"李明", "李小明"}},        // member id, any case
        {0, 0, "李明", {"李明"}},
        {0, 0, "002", {"王五"}},                 // part of his card number only
        {0, 0, " 002 ", {"王五"}},               // the card number by the trimmed text
        {0, 0, "%", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Values(ranking(fdm->Dialect(), Day(c.plusDays), c.timeType, c.keyword), "zdkhxm"), c.names)
            << c.timeType << " " << c.keyword;

    // Without the last argument the order is turned round, lowest xf first.
    EXPECT_EQ(Values(MemberRankingQuery(fdm->Dialect(), {Day(), 0, {}}, QStringLiteral("xf")), "zdkhxm"),
              (L{"王五", "李小明", "李明"}));
}

TEST_P(MemberQueryTest, MemberDetailsFollowTheRankingPeriod)
{
    // The lines share one time on D, so the period must come from their bills: L3 is out because
    // B3 was settled the day before, L4 because B4 has no member.
    EXPECT_EQ(Values(MemberLinesQuery("M1", 0, Day()), "Pkid"), (L{"L1", "L2", "L6"}))
        << "the period's bills with a member only";
    EXPECT_EQ(Values(MemberLinesQuery("M1", 1, Day(1)), "Pkid"), (L{"L1", "L2", "L6"}));
    // B3 was settled on D-1, so its day-end time two days later is on D+1.
    EXPECT_EQ(Values(MemberLinesQuery("M1", 2, Day(1)), "Pkid"), (L{"L3"}));
    EXPECT_EQ(Values(MemberTopUpsQuery("M1", 0, Day()), "Czdh"), (L{"CZ1", "CZ2"}));
    EXPECT_EQ(Values(MemberTopUpsQuery("M1", 0, Day(-1)), "Czdh"), (L{"CZ0"})) << "by their own time, whatever the bills";
    EXPECT_EQ(Values(MemberTopUpsQuery("M2", 0, Day()), "Czdh"), (L{"260310", "CZ3"}));
    EXPECT_EQ(Values(MemberTopUpsQuery("M2", 1, Day(1)), "Czdh"), (L{"CZ3"}));
    EXPECT_EQ(Values(MemberTopUpsQuery("M2", 2, Day(2)), "Czdh"), (L{"CZ3"}));
    EXPECT_EQ(Values(MemberPaymentsQuery("M1", 0, Day()), "fkmc"), (L{"现金", "会员卡"})) << "every method";
    EXPECT_EQ(Values(MemberPaymentsQuery("M1", 1, Day()), "fkZdh"), (L{"B3"}));
    EXPECT_EQ(Values(MemberPaymentsQuery("M1", 2, Day(2)), "fkZdh"), (L{"B1", "B1"}));
}

TEST_P(MemberQueryTest, PointsLedgerByKindTimeTypeAndKeyword)
{
    struct Case {
        int timeType;
        int plusDays;
        int kind;
        const char* keyword;
        L numbers;
    };
    // Kind 1 takes 结账积分; kinds 2 and 3 divide 冲减积分 by sign, J3 with -5 going to kind 2 and J4 with
    // 3 to kind 3. J0 and J7 lie just outside D, one second before it and at the midnight after
    // it.
    const Case cases[] = {
        {0, 0, 0, "", {"J1", "J2", "J3", "J4", "J5", "J6"}},  // both bounds included; 发卡积分 only here
        {0, 0, 1, "", {"J2", "J6"}},
        {0, 0, 2, "", {"J3", "J5"}},  // 0 points under both
        {0, 0, 3, "", {"J4", "J5"}},
        {1, 1, 0, "", {"J1", "J2", "J3", "J4", "J5", "J6"}},
        {2, 2, 1, "", {"J2", "J6"}},
        {0, 0, 0, "8001", {"J1", "J2", "J3"}},    // card number
        {0, 0, 0, "b-202", {"J4", "J5"}},         // the card's own number
        {0, 0, 0, "赵六", {"J6"}},                // name
        {0, 0, 0, "ww", {"J4", "J5"}},            // pinyin
        {0, 0, 0, "3333", {"J6"}},                // telephone
        {0, 0, 0, "c_3", {"J6"}},                 // "_" matches itself
        {0, 0, 0, "c%3", {}},
    };
    for (const Case& c : cases) {
        PointsLedgerFilter f;
        f.period = Day(c.plusDays);
        f.timeType = c.timeType;
        f.kind = c.kind;
        f.keyword = QString::fromUtf8(c.keyword);
        EXPECT_EQ(Values(PointsLedgerQuery(fdm->Dialect(), f), "jfzdh"), c.numbers)
            << c.timeType << " " << c.kind << " " << c.keyword;
    }
}
}  // namespace
