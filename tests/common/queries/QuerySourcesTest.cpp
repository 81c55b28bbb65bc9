/*
 * Runs the statements built from the query filters against the fixture's rows and compares what
 * comes back with fixed lists and sums. The larger tests are tables of cases, each of which sets
 * up a filter and is named through SCOPED_TRACE when it fails. Totals are read from the same
 * statement as the rows, so a footer and its list can be held against each other. Keyword cases
 * cover quotes, wildcard characters, blanks and lower-case pinyin.
 */
#include "QueryFixture.h"
#include "support/SeededMethods.h"

namespace {

class QuerySourcesTest : public QueryTest {};
DB_TEST_SUITE(QuerySourcesTest);

TEST_P(QuerySourcesTest, SettledBillsByPeriodTimeTypeListsAndKeywords)
{
    struct Case {
        const char* name;
        SettledBillFilter filter;
        QStringList bills;
    };
    const auto f = [&](QueryPeriod period) { SettledBillFilter x; x.period = period; return x; };
    // Z001 sits at 00:00:00 and Z002 at 23:59:59, so this period drops both and leaves Z003 at
    // noon.
    SettledBillFilter oneSecondIn = f({At(D, "00:00:01"), At(D, "23:59:58")});
    // The shift is a day after settling: D+1 gives the bills settled on D, while the shift of Z000
    // falls on D and that of Z009 on D+2.
    SettledBillFilter shift = f(Day(1));
    shift.timeType = 1;
    SettledBillFilter dayEnd = f(Day(2));
    dayEnd.timeType = 2;
    SettledBillFilter card = f(Day());
    card.paymentMethod = QStringLiteral("次卡");
    // Z001 was paid in cash and by card, and must still come out once.
    SettledBillFilter member = f(Day());
    member.paymentMethod = QStringLiteral("会员卡");
    SettledBillFilter user = f(Day());
    user.operatorCode = QStringLiteral("002");
    SettledBillFilter quote = f(Day());
    quote.name = QStringLiteral("o'brien");
    SettledBillFilter percent = f(Day());
    percent.name = QStringLiteral("50%");
    SettledBillFilter pinyin = f(Day());
    pinyin.name = QStringLiteral("zs");
    SettledBillFilter blank = f(Day());
    blank.name = QStringLiteral("   ");
    SettledBillFilter related = f(Day());
    // 13 is not the tag of Z001 itself but stands in its related list, 12,13.
    related.tag = QStringLiteral("13");
    SettledBillFilter number = f(Day());
    number.billNumber = QStringLiteral("_0");  // "_" is no wildcard: no number holds "_0"
    SettledBillFilter numberHit = f(Day());
    numberHit.billNumber = QStringLiteral("003");
    // The expected order follows the settling time, not the number: Z001 at 00:00:00, Z003 at
    // 12:00:00, Z002 at 23:59:59.
    const QList<Case> cases{
        {"both bounds of the day are in, one second outside is not", f(Day()), {"Z001", "Z003", "Z002"}},
        {"a period one second shorter at each end", oneSecondIn, {"Z003"}},
        {"交班时间 filters jbsj", shift, {"Z001", "Z003", "Z002"}},
        {"日结时间 filters rjsj", dayEnd, {"Z001", "Z003", "Z002"}},
        {"a bill with a payment of the method", card, {"Z002"}},
        {"any of several payments counts", member, {"Z001"}},
        {"operator", user, {"Z002"}},
        {"a quote is matched literally, any case", quote, {"Z001"}},
        {"% is matched literally", percent, {"Z003"}},
        {"lower-case pinyin", pinyin, {"Z002"}},
        {"a blank keyword adds nothing", blank, {"Z001", "Z003", "Z002"}},
        {"related tags", related, {"Z001"}},
        {"_ is matched literally", number, {}},
        {"bill number", numberHit, {"Z003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Values(SettledBillQuery(fdm->Dialect(), c.filter), "Zdh"), c.bills);
    }
    SettledBillFilter shiftDayBefore = f(Day());
    shiftDayBefore.timeType = 1;
    // Z000 settled at 23:59:59 on the day before, so its shift is at 23:59:59 on D, just within
    // the period.
    EXPECT_EQ(Values(SettledBillQuery(fdm->Dialect(), shiftDayBefore), "Zdh"), QStringList{"Z000"});
}

TEST_P(QuerySourcesTest, ABillsLinesAndPayments)
{
    EXPECT_EQ(Values(BillLinesQuery(QStringLiteral("Z001")), "Pkid"), (QStringList{"L1", "L2"}));
    EXPECT_EQ(Values(BillPaymentsQuery(QStringLiteral("Z001")), "fkmc"), (QStringList{"现金", "会员卡"}));
    // The bill number is compared as a whole; taken as a pattern, Z00% would match L1 to L4.
    EXPECT_TRUE(Values(BillLinesQuery(QStringLiteral("Z00%")), "Pkid").isEmpty());
}

TEST_P(QuerySourcesTest, CommissionsByKindAndStaff)
{
    struct Case {
        const char* name;
        int kind;
        const char* technician;
        const char* waiter;
        QStringList staff;
        const char* total;
    };
    // Each commission row has one staff number, so a technician and a service staff chosen
    // together match nothing, and the sum over no rows reads 0.00.
    const QList<Case> cases{
        {"all", 0, "", "", {"J01", "J02", "F01"}, "19.25"},
        {"技师类提成", 1, "", "", {"J01", "J02"}, "18.00"},
        {"服务员提成", 2, "", "", {"F01"}, "1.25"},
        {"one technician", 0, "J01", "", {"J01"}, "10.00"},
        {"one service staff", 0, "", "F01", {"F01"}, "1.25"},
        {"technician and service staff both chosen", 0, "J01", "F01", {}, "0.00"},
        {"a service kind with a technician", 2, "J01", "", {}, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommissionFilter filter;
        filter.period = Day();
        filter.kind = c.kind;
        filter.technician = QString::fromLatin1(c.technician);
        filter.serviceStaff = QString::fromLatin1(c.waiter);
        const QueryStatement s = CommissionQuery(fdm->Dialect(), filter);
        // Both lists are sorted before the comparison, so these cases say nothing about the order
        // of the groups.
        QStringList staff = Values(s, "tcgh"), expected = c.staff;
        staff.sort();
        expected.sort();
        EXPECT_EQ(staff, expected);
        EXPECT_EQ(ReadTotals(*fdm, s, {QStringLiteral("je")}).MoneySum(QStringLiteral("je")).toString(), c.total);
    }
    // Two rows of one group are one row with their sum; the time types pick their columns.
    CommissionFilter filter;
    filter.period = Day();
    filter.technician = QStringLiteral("J01");
    EXPECT_EQ(Values(CommissionQuery(fdm->Dialect(), filter), "je").size(), 1);
    // The shift is on D+1 and the day-end on D+2. The same filter on D must find nothing; a row
    // there would mean that the checkout column was still being read.
    for (const auto& [type, day] : {std::pair{1, 1}, std::pair{2, 2}}) {
        filter.timeType = type;
        filter.period = Day(day);
        EXPECT_EQ(Values(CommissionQuery(fdm->Dialect(), filter), "tcgh"), QStringList{"J01"}) << type;
        filter.period = Day();
        EXPECT_TRUE(Values(CommissionQuery(fdm->Dialect(), filter), "tcgh").isEmpty()) << type;
    }
    // Reset first, since the technician and time type left from above would narrow the keyword
    // cases.
    filter = {};
    filter.period = Day();
    filter.keyword = QStringLiteral("50%");
    EXPECT_EQ(Values(CommissionQuery(fdm->Dialect(), filter), "tcgh"), QStringList{"J01"});
    // The rows all carry the pinyin TC, so lower-case tc finds the three groups: J01, J02 and F01.
    filter.keyword = QStringLiteral("tc");
    EXPECT_EQ(Values(CommissionQuery(fdm->Dialect(), filter), "tcgh").size(), 3);
}

TEST_P(QuerySourcesTest, PaymentsWithAndWithoutCountCards)
{
    struct Case {
        const char* name;
        bool allBut, only;
        QStringList methods;
        const char* total;
    };
    // 60.10 + 40.00 + 50.00 + 0.20 = 150.30; without the 50.00 paid by 次卡 it is 100.30. The cash
    // for Z009 was created on D+1 and stays out.
    const QList<Case> cases{
        {"neither box", false, false, {"现金", "会员卡", "次卡", "旧购物券"}, "150.30"},
        {"除次卡以外的: a deleted method is listed", true, false, {"现金", "会员卡", "旧购物券"}, "100.30"},
        {"仅统计次卡", false, true, {"次卡"}, "50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentFilter filter;
        filter.period = Day();
        filter.allButCountCards = c.allBut;
        filter.countCardsOnly = c.only;
        const QueryStatement s = PaymentQuery(fdm->Dialect(), filter);
        EXPECT_EQ(Values(s, "fkmc"), c.methods);
        const QueryTotals totals = ReadTotals(*fdm, s, {QStringLiteral("fkje")});
        // Each method occurs once on D, so the number of methods is also the number of payments.
        EXPECT_EQ(totals.count, c.methods.size());
        EXPECT_EQ(totals.MoneySum(QStringLiteral("fkje")).toString(), c.total);
    }
    PaymentFilter filter;
    // Type 1 reads the shift and type 2 the day-end. Only the payment of Z009 has them on D+2 and
    // D+3; those created on D have them a day earlier.
    for (const auto& [type, day] : {std::pair{1, 2}, std::pair{2, 3}}) {
        filter.timeType = type;
        filter.period = Day(day);
        EXPECT_EQ(Values(PaymentQuery(fdm->Dialect(), filter), "fkZdh"), QStringList{"Z009"}) << type;
    }
    filter = {};
    filter.period = Day();
    // The keyword alone fits both payments of Z001; the method leaves just the cash one.
    filter.method = QStringLiteral("现金");
    filter.keyword = QStringLiteral("o'b");
    EXPECT_EQ(Values(PaymentQuery(fdm->Dialect(), filter), "fkje").size(), 1);
}

TEST_P(QuerySourcesTest, LinesByTimeTypeStaffKeywordsAndCategory)
{
    struct Case {
        const char* name;
        // Changes a filter whose period is already D, so a case can replace the period as well as
        // add conditions.
        std::function<void(LineFilter&)> choose;
        QStringList lines;
    };
    // Tag 12 reaches L3 because it is part of the main tag 120. T1 has no checkout time, so the
    // open lines queried by that time are empty.
    const QList<Case> cases{
        {"加单时间", [](LineFilter&) {}, {"L1", "L2", "L3", "L4"}},
        {"结账时间 the next day", [&](LineFilter& f) { f.timeType = 1; f.period = Day(1); }, {"L2"}},
        {"交班时间 the next day", [&](LineFilter& f) { f.timeType = 2; f.period = Day(1); }, {"L2", "L3"}},
        {"日结时间 the next day", [&](LineFilter& f) { f.timeType = 3; f.period = Day(1); }, {"L2", "L3", "L4"}},
        {"technician", [](LineFilter& f) { f.technician = QStringLiteral("J01"); }, {"L1", "L4"}},
        {"service staff", [](LineFilter& f) { f.serviceStaff = QStringLiteral("F01"); }, {"L2", "L3", "L4"}},
        {"operator", [](LineFilter& f) { f.operatorCode = QStringLiteral("002"); }, {"L3", "L4"}},
        {"tag 12 also finds the group's main tag", [](LineFilter& f) { f.tag = QStringLiteral("12"); }, {"L1", "L2", "L3"}},
        {"voucher", [](LineFilter& f) { f.voucher = QStringLiteral("s-"); }, {"L1"}},
        {"item 50% literally", [](LineFilter& f) { f.item = QStringLiteral("50%"); }, {"L1"}},
        {"item with a quote", [](LineFilter& f) { f.item = QStringLiteral("O'Brien"); }, {"L4"}},
        {"lower-case pinyin", [](LineFilter& f) { f.item = QStringLiteral("czj"); }, {"L3"}},
        {"blank item", [](LineFilter& f) { f.item = QStringLiteral("  "); }, {"L1", "L2", "L3", "L4"}},
        {"top category: its whole subtree", [](LineFilter& f) { f.categoryCode = QStringLiteral("XYLFWXM"); }, {"L1", "L2"}},
        {"a sub-category", [](LineFilter& f) { f.categoryCode = QStringLiteral("0101XYLFWXM"); }, {"L2"}},
        {"未结账单 reads the open lines", [](LineFilter& f) { f.openLines = true; }, {"T1"}},
        {"未结账单 by 结账时间 is empty", [](LineFilter& f) { f.openLines = true; f.timeType = 1; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineFilter filter;
        filter.period = Day();
        c.choose(filter);
        EXPECT_EQ(Values(LineQuery(fdm->Dialect(), filter), "Pkid"), c.lines);
    }
}

TEST_P(QuerySourcesTest, FootersAddUpEveryRowBeyondTheFirstPage)
{
    // Far more lines than a page, amounts that a binary fraction cannot hold.
    const int lines = 407;
    fdm->Transaction([&] {
        for (int i = 0; i < lines; ++i)
            Insert("lbxf", {{"Pkid", QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'))}, {"xfsj", At(D, "09:00:00")},
                            {"xssl", Quantity::fromString(QStringLiteral("0.333")).toVariant()},
                            {"xfje", Money::fromString(QStringLiteral("0.10")).toVariant()}});
    });
    LineFilter filter;
    filter.period = Day();
    const QueryTotals totals = ReadTotals(*fdm, LineQuery(fdm->Dialect(), filter), {QStringLiteral("xssl"), QStringLiteral("xfje")});
    // The 4 are L1 to L4 from the fixture. Their amounts make 50.05 + 50.05 + 30.00 + 20.00 =
    // 150.10 and their quantities 1 + 2.5 + 3 + 1 = 7.5, the starting values of the two sums
    // below.
    EXPECT_EQ(totals.count, lines + 4);
    EXPECT_EQ(totals.MoneySum(QStringLiteral("xfje")).toString(), "190.80");  // 150.10 + 407 x 0.10
    EXPECT_EQ(totals.QuantitySum(QStringLiteral("xssl")).toString(), "143.031");  // 7.5 + 407 x 0.333
}

TEST_P(QuerySourcesTest, ListsOfTheFilters)
{
    EXPECT_EQ(StaffNumbers(*fdm, QStringLiteral("JS")), (QStringList{"J01", "J02"}));
    EXPECT_EQ(StaffNumbers(*fdm, QStringLiteral("FW")), QStringList{"F01"});
    // The whole list is compared, order included: the four named methods first, then the seeded
    // ones.
    EXPECT_EQ(PaymentMethodNames(*fdm), (QStringList{"现金", "挂账", "会员卡", "次卡"} + SeededMethodNames(*fdm)));
    EXPECT_TRUE(OperatorCodes(*fdm).contains(QStringLiteral("002")));
    const QList<ItemCategory> below = ItemCategoriesUnder(*fdm, QStringLiteral("XYLFWXM"));
    // Only the direct child comes back; 0101XYLFWXM lies one level deeper. The size is asserted
    // because below[0] is read next.
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(below[0].kinid, "01XYLFWXM");
    EXPECT_EQ(below[0].name, "洗浴");
}

}  // namespace
