/*
 * Checks the overnight fee that a sweep books on tags: when it falls due, what its line holds and
 * which tag is spared. The tests issue tags, sweep at chosen moments under overnight rules, then
 * read back the lines and the tag's clock gyfsj. That clock starts at the issue time and carries
 * the state from sweep to sweep: a charge moves it on by a day, so a second sweep in the same
 * night finds nothing due. The order of sweeps on one tag therefore matters.
 */
#include "../MonitorFixture.h"

namespace {

class OvernightFeeTest : public MonitorTest {};

TEST_P(OvernightFeeTest, OneLinePerNightTimedAtTheClocksDateAndTheWindowsStart)
{
    const TagRules rules = overnight("00:00:00", "06:00:00");
    issue(QStringLiteral("E01"), QStringLiteral("男宾"), at(1, "20:00:00"));  // evening
    issue(QStringLiteral("M01"), QStringLiteral("男宾"), at(2, "02:00:00"));  // inside the window

    // E01's clock, day 1 at 20:00, has already passed here; only the window keeps the fee back for
    // one more second.
    EXPECT_EQ(sweepAt(at(1, "23:59:59"), rules).booked, 0);
    EXPECT_EQ(sweepAt(at(2, "00:00:00"), rules).booked, 1);  // E01
    EXPECT_EQ(clock(QStringLiteral("E01"), "gyfsj"), at(2, "20:00:00"));
    EXPECT_EQ(sweepAt(at(2, "00:00:05"), rules).booked, 0);
    EXPECT_EQ(sweepAt(at(2, "02:00:00"), rules).booked, 1);  // M01 at its first sweep
    EXPECT_EQ(clock(QStringLiteral("M01"), "gyfsj"), at(3, "02:00:00"));
    EXPECT_EQ(sweepAt(at(3, "00:00:00"), rules).booked, 1);  // E01 the next night, M01 not yet
    EXPECT_EQ(sweepAt(at(3, "02:00:00"), rules).booked, 1);  // M01

    // A line takes its date from the clock as it stood before the charge, not from the sweep: E01
    // is charged on day 2 with its clock on day 1, so its line reads day 1 at 00:00.
    EXPECT_EQ(lineTimes(QStringLiteral("E01")), (QList<QDateTime>{at(1, "00:00:00"), at(2, "00:00:00")}));
    EXPECT_EQ(lineTimes(QStringLiteral("M01")), (QList<QDateTime>{at(2, "00:00:00"), at(3, "00:00:00")}));
    const ConsumptionLine line = linesOn(QStringLiteral("E01")).first();
    EXPECT_EQ(line.xmbm, "GY01");
    EXPECT_EQ(line.xfje, Money::fromCents(3000));
    EXPECT_EQ(line.Time_mode, "SPGYF");
    EXPECT_EQ(line.Time_fs, "加收过夜费");
    EXPECT_EQ(line.Time_fee, 6);
    EXPECT_EQ(line.Users, "系统");
    EXPECT_EQ(line.Bfbh, "");
}

TEST_P(OvernightFeeTest, TheWindowHoldsBetweenItsEndsIncluded)
{
    struct Case { const char *from, *to, *now; bool charged; };
    // Both ends count to the second. A window that starts later than it ends does not wrap past
    // midnight: with 22:00 to 06:00, neither 23:00 nor 03:00 is charged.
    const Case cases[] = {
        {"00:00:00", "06:00:00", "06:00:00", true},  {"00:00:00", "06:00:00", "06:00:01", false},
        {"01:00:00", "06:00:00", "00:59:59", false}, {"01:00:00", "06:00:00", "01:00:00", true},
        {"22:00:00", "06:00:00", "23:00:00", false}, {"22:00:00", "06:00:00", "03:00:00", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + " at " + c.now);
        // A tag of its own for each case keeps one case's line out of another's count.
        const QString tag = QStringLiteral("W%1").arg(++n);
        issue(tag, QStringLiteral("男宾"), at(1, "12:00:00"));
        sweepAt(at(2, c.now), overnight(c.from, c.to));
        EXPECT_EQ(linesOn(tag).size(), c.charged ? 1 : 0);
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode = ?"), {tag});
    }
}

TEST_P(OvernightFeeTest, TheMainTagOfAnOpenRoomThatWaivesTheFeeIsSkipped)
{
    // R1 holds a room and waives the fee; R2 is in its group; S1 waives but holds no room;
    // P1 holds a room without waiving.
    issue(QStringLiteral("R1"), QStringLiteral("男宾"), at(1, "20:00:00"), QString(), true);
    issue(QStringLiteral("R2"), QStringLiteral("男宾"), at(1, "20:00:00"), QStringLiteral("R1"));
    issue(QStringLiteral("S1"), QStringLiteral("男宾"), at(1, "20:00:00"), QString(), true);
    issue(QStringLiteral("P1"), QStringLiteral("男宾"), at(1, "20:00:00"));
    for (const auto& [id, room, tag] : {std::tuple{"1", "8001", "R1"}, std::tuple{"2", "8002", "P1"}})
        fdm->Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES (?, ?, ?)"),
                 {QString::fromLatin1(id), QString::fromLatin1(room), QString::fromLatin1(tag)});

    const TagRules rules = overnight("00:00:00", "06:00:00");
    // Three lines for four tags: the waiver needs both the flag and an open room on the same tag,
    // and it does not pass from R1 to R2 in its group.
    EXPECT_EQ(sweepAt(at(2, "01:00:00"), rules).booked, 3);
    EXPECT_EQ(sweepAt(at(2, "01:00:01"), rules).booked, 0);  // looked at again, still without a line
    EXPECT_TRUE(linesOn(QStringLiteral("R1")).isEmpty());
    // A skipped tag keeps its clock, unlike a tag whose fee item is missing, where the clock moves
    // on.
    EXPECT_EQ(clock(QStringLiteral("R1"), "gyfsj"), at(1, "20:00:00"));
    for (const char* charged : {"R2", "S1", "P1"}) {
        SCOPED_TRACE(charged);
        const QList<ConsumptionLine> lines = linesOn(QString::fromLatin1(charged));
        ASSERT_EQ(lines.size(), 1);
        // xfhb holds the group's main tag, which for a tag outside a group is the tag itself.
        EXPECT_EQ(lines.first().xfhb, QString::fromLatin1(charged) == "R2" ? "R1" : QString::fromLatin1(charged));
    }
}

TEST_P(OvernightFeeTest, AMissingItemBooksNothingButTheClockMoves)
{
    issue(QStringLiteral("A01"), QStringLiteral("男宾"), at(1, "20:00:00"));
    const QString before = seriesCode();
    EXPECT_EQ(sweepAt(at(2, "01:00:00"), overnight("00:00:00", "06:00:00", QStringLiteral("GONE"))).booked, 0);
    EXPECT_EQ(lineCount(), 0);
    // No number may be drawn from the series for a line that is not written.
    EXPECT_EQ(seriesCode(), before);
    EXPECT_EQ(clock(QStringLiteral("A01"), "gyfsj"), at(2, "20:00:00"));
}

DB_TEST_SUITE(OvernightFeeTest);

}  // namespace
