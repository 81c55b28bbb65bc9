/*
 * Checks the extra bath fee that falls due on an issued tag as time passes. Each test issues tags,
 * sweeps with a rule of hours and minutes, and reads back the tag's lines, its clock in yzsj and
 * the last key of the series. The clock is what stops a second booking: a charge moves it on by
 * the rule's whole hours, and the next due time is counted from there. Sweeps in a test therefore
 * have to run forward in time.
 */
#include "../MonitorFixture.h"

namespace {

class BathFeeTest : public MonitorTest {};

TEST_P(BathFeeTest, LinesFallDueEveryWholeHoursAfterTheFirstDelay)
{
    // Due is the clock plus 3 h 30 min, but a charge moves the clock by the 3 hours alone. From
    // 10:00 the first line is due at 13:30 and the clock goes to 13:00; from there the next is due
    // at 16:30.
    const TagRules rules = bathFee(3, 30);
    issue(QStringLiteral("A01"), QStringLiteral("男宾"), at(1, "10:00:00"));

    EXPECT_EQ(sweepAt(at(1, "13:29:59"), rules).booked, 0);
    EXPECT_EQ(sweepAt(at(1, "13:30:00"), rules).booked, 1);
    EXPECT_EQ(clock(QStringLiteral("A01"), "yzsj"), at(1, "13:00:00"));
    // A fresh monitor at the same moment finds the clock moved and books nothing.
    EXPECT_EQ(sweepAt(at(1, "13:30:00"), rules).booked, 0);
    EXPECT_EQ(sweepAt(at(1, "16:30:05"), rules).booked, 1);

    // After a pause the missed lines come one per sweep, each timed when it fell due.
    EXPECT_EQ(sweepAt(at(1, "23:00:00"), rules).booked, 1);
    EXPECT_EQ(sweepAt(at(1, "23:00:01"), rules).booked, 1);
    EXPECT_EQ(sweepAt(at(1, "23:00:02"), rules).booked, 0);
    EXPECT_EQ(lineTimes(QStringLiteral("A01")),
              (QList<QDateTime>{at(1, "13:30:00"), at(1, "16:30:00"), at(1, "19:30:00"), at(1, "22:30:00")}));
    // Four charges of 3 hours each bring 10:00 to 22:00, so the next line would be due at 01:30.
    EXPECT_EQ(clock(QStringLiteral("A01"), "yzsj"), at(1, "22:00:00"));
}

TEST_P(BathFeeTest, LineCarriesTheTimedChargeColumns)
{
    // Tag G2 is in the group of G1: the line keeps G2 in fth as the tag it arose on and G1 in xfhb
    // as the group.
    issue(QStringLiteral("G2"), QStringLiteral("男宾"), at(1, "10:00:00"), QStringLiteral("G1"));
    const QString before = seriesCode();
    ASSERT_EQ(sweepAt(at(1, "13:00:00"), bathFee(3, 0)).booked, 1);

    const QList<ConsumptionLine> lines = linesOn(QStringLiteral("G2"));
    ASSERT_EQ(lines.size(), 1);
    const ConsumptionLine& l = lines.first();
    EXPECT_EQ(l.Pkid, seriesCode());
    EXPECT_NE(l.Pkid, before);
    // The date in the key comes from the server's day, not from the test's March 2024.
    EXPECT_EQ(l.Pkid.left(6), fdm->ServerNow().toString(QStringLiteral("yyMMdd")));
    EXPECT_EQ(l.fth, "G2");
    EXPECT_EQ(l.xfhb, "G1");
    EXPECT_EQ(l.lbbm, "MP");
    EXPECT_EQ(l.lbmc, "门票");
    EXPECT_EQ(l.xmbm, "MP05");
    EXPECT_EQ(l.xmmc, "加收浴资");
    EXPECT_EQ(l.jp, "JSYZ");
    EXPECT_EQ(l.xsdw, "位");
    EXPECT_EQ(l.xsdj, Money::fromCents(2000));
    EXPECT_EQ(l.dqdj, Money::fromCents(2000));
    EXPECT_EQ(l.xfje, Money::fromCents(2000));
    EXPECT_EQ(l.xssl, Quantity::fromInt(1));
    EXPECT_EQ(l.dzbl.toDouble(), 1.0);
    EXPECT_EQ(l.Users, "系统");
    EXPECT_EQ(l.xfsj, at(1, "13:00:00"));
    EXPECT_EQ(l.jbbc, "*");
    EXPECT_EQ(l.zdsp, "*");
    EXPECT_EQ(l.Time_fee, 6);
    EXPECT_EQ(l.Time_fs, "加收浴资");
    EXPECT_EQ(l.Time_md, 0);
    EXPECT_EQ(l.Time_mode, "SPYZ");
    EXPECT_FALSE(l.xmzs);
    EXPECT_FALSE(l.xfkFjf);
    EXPECT_EQ(l.Bfbh, "");
    // A null QString also equals "", so the check above cannot tell NULL from an empty text; the
    // database is asked directly.
    EXPECT_FALSE(fdm->Scalar(QStringLiteral("SELECT Bfbh FROM TLbxf WHERE fth = 'G2'")).isNull());
}

TEST_P(BathFeeTest, EachKindGetsItsOwnItems)
{
    // Two items: both in one charge, the clock moved once per item. No item row: nothing, the
    // clock stays. A vanished item: no line and no key, but the clock moves.
    issue(QStringLiteral("D01"), QStringLiteral("双项"), at(1, "10:00:00"));
    issue(QStringLiteral("N01"), QStringLiteral("无项"), at(1, "10:00:00"));
    issue(QStringLiteral("X01"), QStringLiteral("缺项"), at(1, "10:00:00"));
    issue(QStringLiteral("F01"), QStringLiteral("男宾"), at(1, "10:00:00"), QString(), false, 0);

    EXPECT_EQ(sweepAt(at(1, "13:00:00"), bathFee(3, 0)).booked, 2);
    const QList<ConsumptionLine> both = linesOn(QStringLiteral("D01"));
    ASSERT_EQ(both.size(), 2);
    // Both lines have the same time, so their order is left open and the items are compared as a
    // set.
    EXPECT_EQ(QSet<QString>({both[0].xmbm, both[1].xmbm}), QSet<QString>({"MP01", "MP05"}));
    EXPECT_EQ(both[0].xfsj, at(1, "13:00:00"));
    EXPECT_EQ(both[1].xfsj, at(1, "13:00:00"));
    // The clock moves 3 hours for each of the two items, 10:00 to 16:00, though one charge was
    // due.
    EXPECT_EQ(clock(QStringLiteral("D01"), "yzsj"), at(1, "16:00:00"));

    EXPECT_TRUE(linesOn(QStringLiteral("N01")).isEmpty());
    EXPECT_EQ(clock(QStringLiteral("N01"), "yzsj"), at(1, "10:00:00"));
    EXPECT_TRUE(linesOn(QStringLiteral("X01")).isEmpty());
    EXPECT_EQ(clock(QStringLiteral("X01"), "yzsj"), at(1, "13:00:00"));
    EXPECT_TRUE(linesOn(QStringLiteral("F01")).isEmpty());
    // Two keys drawn for two lines ("0000" and "0001"): the vanished item burnt none.
    EXPECT_EQ(seriesCode(), fdm->ServerNow().toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"));
    EXPECT_EQ(lineCount(), 2);
}

TEST_P(BathFeeTest, RuleOffOrNothingDueBooksNothingAndDrawsNoKey)
{
    issue(QStringLiteral("A01"), QStringLiteral("男宾"), at(1, "10:00:00"));
    const QString before = seriesCode();
    // Ten hours on, a rule that is off books nothing; with a delay of 1 hour, 10:59:59 is one
    // second short. The key series must stand still in both cases.
    EXPECT_EQ(sweepAt(at(1, "20:00:00"), TagRules()).booked, 0);
    EXPECT_EQ(sweepAt(at(1, "10:59:59"), bathFee(1, 0)).booked, 0);
    EXPECT_EQ(seriesCode(), before);
    EXPECT_EQ(lineCount(), 0);
}

DB_TEST_SUITE(BathFeeTest);

}  // namespace
