/*
 * Checks how the sweep bills a room of kind 0 once its paid time is over: two-stage or average
 * overtime, the cap, the automatic buyout and what follows an expired buyout. Each test writes a
 * scheme and an open stay, sweeps at chosen moments and reads back the room's lines, flags and
 * time marks. The marks live in the stay's row and decide what falls due next, so the sweeps in a
 * test build on each other and their order matters.
 */
#include "../RoomFixture.h"
#include "sweep/TimedChargeSweep.h"

namespace {

// Kind 0: a basic period of 2 hours opened at 10:00 with its basic line, paid until 12:00.
class BasicBuyoutRoomTest : public RoomTest {
protected:
    // Each room gets a scheme of its own, K0 plus the room, so rooms with different settings can
    // stand side by side in one sweep. There is no default overtime method, so the caller passes
    // one. The paid-until time is written as 12:00 and not worked out from jbtime; change both
    // together.
    void openBasic(const QVariantMap& columns, const QString& room = QStringLiteral("101"))
    {
        QVariantMap all{{QStringLiteral("Jbbm"), QStringLiteral("JB01")}, {QStringLiteral("jbtime"), 2},
                        {QStringLiteral("Mdbm"), QStringLiteral("MD01")}, {QStringLiteral("Mdtime"), 3},
                        {QStringLiteral("CSbm"), QStringLiteral("CS01")}};
        // insert() replaces a value under the same key, so the caller's columns win over the
        // defaults. Map keys are case-sensitive: another spelling of a column would add a second
        // entry instead of replacing the first.
        for (auto it = columns.begin(); it != columns.end(); ++it) all.insert(it.key(), it.value());
        scheme(QStringLiteral("K0") + room, 0, all);
        open(room, QStringLiteral("K0") + room, {at(1, "10:00:00"), {}, at(1, "12:00:00")});
        addLine(room, QStringLiteral("JB01"), QStringLiteral("JBSC"), "60.00", at(1, "10:00:00"));
    }
    // The first fee falls due 10 minutes after the paid-until mark and the second, 8, after 40
    // minutes. From 12:00 that is 12:10 and 12:40, and at 13:00 the next hour starts. The first
    // fee can be raised to bring a bill up to a chosen sum.
    static QVariantMap twoStage(int firstFee = 5)
    {
        return {{QStringLiteral("Jbjsfs"), QStringLiteral("两段计费法")}, {QStringLiteral("fjbmin"), 10},
                {QStringLiteral("fJbfee"), firstFee}, {QStringLiteral("Sjbmin"), 40}, {QStringLiteral("SJbfee"), 8}};
    }
};

// booked counts the lines of this one sweep. marks are the stay's times after it: the start of the
// running hour, the first surcharge and the second, where a surcharge not yet booked shows the
// start of the hour.
struct TwoStageStep { const char* now; int booked; const char* marks; };
// The steps run in order on one stay. At 13:00:00 the three marks move on together without a line.
// At 15:05:01 one sweep both starts the hour of 14:00 and books its first fee for 14:10. At
// 15:05:03 the hour of 15:00 is five minutes old, so nothing is due.
const TwoStageStep TwoStageSteps[] = {
    {"11:59:59", 0, "12:00 12:00 12:00"}, {"12:09:59", 0, "12:00 12:00 12:00"},
    {"12:10:00", 1, "12:00 12:10 12:00"}, {"12:39:00", 0, "12:00 12:10 12:00"},
    {"12:40:00", 1, "12:00 12:10 12:40"}, {"12:59:59", 0, "12:00 12:10 12:40"},
    {"13:00:00", 0, "13:00 13:00 13:00"}, {"13:10:00", 1, "13:00 13:10 13:00"},
    // A paused monitor catches up one step per sweep, each line timed when it fell due.
    {"15:05:00", 1, "13:00 13:10 13:40"}, {"15:05:01", 1, "14:00 14:10 14:00"},
    {"15:05:02", 1, "14:00 14:10 14:40"}, {"15:05:03", 0, "15:00 15:00 15:00"},
    {"15:05:04", 0, "15:00 15:00 15:00"}};

TEST_P(BasicBuyoutRoomTest, TwoStageOvertimeBooksEachSurchargeWhenDueAndStartsTheNextHourAtSixty)
{
    openBasic(twoStage());
    for (const TwoStageStep& s : TwoStageSteps) {
        SCOPED_TRACE(s.now);
        EXPECT_EQ(sweep(at(1, s.now)).booked, s.booked);
        EXPECT_EQ(marks(QStringLiteral("101")), QString::fromLatin1(s.marks));
    }
    // The text of a line ends in quantity, amount, day and time. The fee for 13:40 was booked by
    // the sweep at 15:05:00 and still reads 13:40:00.
    EXPECT_EQ(lines(QStringLiteral("101")),
              (QStringList{"JB01 JBSC 1 1 60.00 1 10:00:00", "CS01 JBSC 3 1 5.00 1 12:10:00", "CS01 JBSC 3 1 8.00 1 12:40:00",
                           "CS01 JBSC 3 1 5.00 1 13:10:00", "CS01 JBSC 3 1 8.00 1 13:40:00", "CS01 JBSC 3 1 5.00 1 14:10:00",
                           "CS01 JBSC 3 1 8.00 1 14:40:00"}));
}

// The monitor keeps one sweep for all its looks: each look reads the marks as they now stand.
TEST_P(BasicBuyoutRoomTest, OneSweepLookingAgainAndAgainFollowsTheMovingMarks)
{
    openBasic(twoStage());
    FixedClock clock;
    // Kept for the whole loop. If it held on to marks from an earlier look, a surcharge would be
    // booked twice or left out.
    const std::unique_ptr<TimedChargeSweep> monitor = MakeTimedChargeSweep(*fdm, clock, TagRules{});
    for (const TwoStageStep& s : TwoStageSteps) {
        SCOPED_TRACE(s.now);
        // The sweep reads the clock at each call, so moving now is enough.
        clock.now = at(1, s.now);
        EXPECT_EQ(monitor->BookTimedCharges().booked, s.booked);
        EXPECT_EQ(marks(QStringLiteral("101")), QString::fromLatin1(s.marks));
    }
}

TEST_P(BasicBuyoutRoomTest, AMinuteCountsFromMinuteBoundaries)
{
    QVariantMap columns = twoStage();
    columns.insert(QStringLiteral("fjbmin"), 1);
    openBasic(columns);
    // The marks stand at 12:00:59 and the first fee is due after 1 minute. At 12:01:00 one second
    // has passed but one minute boundary too, so the fee is booked. Its time is the mark plus a
    // minute, 12:01:59, which lies after the sweep itself.
    fdm->Run(QStringLiteral("UPDATE TBFXf SET Jssj = ?, Fr_sj = ?, FrTsj = ?"),
             {at(1, "12:00:59"), at(1, "12:00:59"), at(1, "12:00:59")});
    EXPECT_EQ(sweep(at(1, "12:00:59")).booked, 0);
    EXPECT_EQ(sweep(at(1, "12:01:00")).booked, 1);
    EXPECT_EQ(lines(QStringLiteral("101")).last(), "CS01 JBSC 3 1 5.00 1 12:01:59");
}

TEST_P(BasicBuyoutRoomTest, AverageMethodBooksTheWholeStepsPassedInOneLine)
{
    openBasic({{QStringLiteral("Jbjsfs"), QStringLiteral("平均计费法")}, {QStringLiteral("Pjmin"), 30},
               {QStringLiteral("Pjfee"), 10}});
    EXPECT_EQ(sweep(at(1, "12:29:00")).booked, 0);
    // 75 minutes hold two whole steps of 30, so one line of quantity 2 and 20.00 is booked. The
    // mark moves by those 60 minutes to 13:00, and the 15 left over count towards the step due at
    // 13:30. The line carries the sweep's time, 13:15, unlike the two-stage lines.
    EXPECT_EQ(sweep(at(1, "13:15:00")).booked, 1);
    EXPECT_EQ(stayTime(QStringLiteral("101"), "Jssj"), at(1, "13:00:00"));
    EXPECT_EQ(sweep(at(1, "13:15:00")).booked, 0);
    EXPECT_EQ(sweep(at(1, "13:30:00")).booked, 1);
    EXPECT_EQ(lines(QStringLiteral("101")),
              (QStringList{"JB01 JBSC 1 1 60.00 1 10:00:00", "CS01 JBSC 3 2 20.00 1 13:15:00",
                           "CS01 JBSC 3 1 10.00 1 13:30:00"}));
}

// The basic 60.00 and the added 40.00 make exactly 100. A limit of 100 is reached, 101 is not, and
// 0 means no limit.
TEST_P(BasicBuyoutRoomTest, CapReplacesTheRoomsPeriodLinesOnceTheyReachHighFee)
{
    struct Case { int highFee; bool capped; };
    for (const Case c : {Case{100, true}, Case{0, false}, Case{101, false}}) {
        SCOPED_TRACE(c.highFee);
        // Gives the rooms 1100, 10 and 1101, the limit being part of the name.
        const QString room = QStringLiteral("1%1").arg(c.highFee);
        QVariantMap columns = twoStage();
        columns.insert(QStringLiteral("HighFee"), c.highFee);
        openBasic(columns, room);
        addLine(room, QStringLiteral("CS01"), QStringLiteral("JBSC"), "40.00", at(1, "11:00:00"), true);
    }
    // At 12:05 no surcharge is due yet, so a change in the lines can come from the cap alone.
    sweep(at(1, "12:05:00"));
    EXPECT_EQ(stayInt(QStringLiteral("1100"), "BFjfzt"), 1);
    // One line at the limit stands in for both, timed at 10:00 as the earlier of them was.
    EXPECT_EQ(lines(QStringLiteral("1100")), QStringList{"CS01 JBSC 3 1 100.00 1 10:00:00"});
    EXPECT_EQ(stayInt(QStringLiteral("10"), "BFjfzt"), 0);
    EXPECT_EQ(lines(QStringLiteral("10")).size(), 2);
    EXPECT_EQ(stayInt(QStringLiteral("1101"), "BFjfzt"), 0);
    // A capped room is never billed again.
    EXPECT_EQ(sweep(at(1, "12:40:00")).booked, 2);  // rooms 10 and 1101: first surcharge, then the second
    EXPECT_EQ(sweep(at(1, "23:00:00")).booked, 2);
    EXPECT_EQ(lines(QStringLiteral("1100")), QStringList{"CS01 JBSC 3 1 100.00 1 10:00:00"});
}

TEST_P(BasicBuyoutRoomTest, AutomaticBuyoutReplacesTheOpenLinesInTheSweepThatReachedItsPrice)
{
    // 60.00 plus a first fee of 28 makes 88.00, the buyout's price. The sweep books the surcharge,
    // finds the price reached and books the buyout in its place, hence booked 2 but a single line
    // left.
    openBasic([] { QVariantMap m = twoStage(28); m.insert(QStringLiteral("jbmd"), 1); return m; }());
    EXPECT_EQ(sweep(at(1, "12:10:00")).booked, 2);
    EXPECT_EQ(lines(QStringLiteral("101")), QStringList{"MD01 JBSC 3 1 88.00 1 10:00:00 L"});
    EXPECT_EQ(stayInt(QStringLiteral("101"), "KFmd"), 1);
    // The buyout runs 3 hours from the opening at 10:00, so the marks jump to 13:00 and a second
    // sweep at 12:10 finds nothing due.
    EXPECT_EQ(marks(QStringLiteral("101")), "13:00 13:00 13:00");
    EXPECT_EQ(stayTime(QStringLiteral("101"), "Kfsdsj"), at(1, "13:00:00"));
    EXPECT_EQ(sweep(at(1, "12:10:00")).booked, 0);
}

TEST_P(BasicBuyoutRoomTest, AutomaticBuyoutWithoutItsItemLeavesTheRoomOnOvertime)
{
    openBasic([] {
        QVariantMap m = twoStage();
        m.insert(QStringLiteral("jbmd"), 1);
        // The scheme asks for a buyout but its item code has no item behind it. The surcharge must
        // still be booked and the room must not be flagged as bought out.
        m.insert(QStringLiteral("Mdbm"), QStringLiteral("GONE"));
        return m;
    }());
    EXPECT_EQ(sweep(at(1, "12:10:00")).booked, 1);
    EXPECT_EQ(stayInt(QStringLiteral("101"), "KFmd"), 0);
    EXPECT_EQ(lines(QStringLiteral("101")).size(), 2);
}

// A room opened bought out at 10:00 for 3 hours; the buyout runs out at 13:00.
TEST_P(BasicBuyoutRoomTest, AnExpiredBuyoutContinuesByTheSchemesChoiceOnceItsGraceIsOver)
{
    struct Case { int choice; int booked; const char* line; const char* marks; int buyOut; const char* start; };
    // Choice 0 opens a basic period of 2 hours from 13:00 and ends the buyout. Choice 1 books
    // another buyout, 13:00 to 16:00. Choice 2 goes on with overtime, where at 13:31 the fee of
    // 13:10 is due and that of 13:40 is not. 7 is no choice the sweep acts on, so nothing is
    // booked or moved.
    const Case cases[] = {
        {0, 1, "JB01 JBSC 1 1 60.00 1 10:00:00", "15:00 15:00 15:00", 0, "10:00:00"},
        {1, 1, "MD01 JBSC 3 1 88.00 1 13:00:00 L", "16:00 16:00 16:00", 1, "16:00:00"},
        {2, 1, "CS01 JBSC 3 1 5.00 1 13:10:00", "13:00 13:10 13:00", 1, "10:00:00"},
        {7, 0, nullptr, "13:00 13:00 13:00", 1, "10:00:00"}};
    for (const Case& c : cases) {
        const QString room = QStringLiteral("20%1").arg(c.choice);
        QVariantMap columns = twoStage();
        columns.insert(QStringLiteral("mdcs_min"), 30);
        columns.insert(QStringLiteral("mdcs_JF"), c.choice);
        openBasic(columns, room);
        // openBasic left a basic line; it makes way for the buyout line, as in a room opened
        // bought out.
        fdm->Run(QStringLiteral("DELETE FROM TLbxf WHERE Bfbh = ?"), {room});
        fdm->Run(QStringLiteral("UPDATE TBFXf SET KFmd = 1, Jssj = ?, Fr_sj = ?, FrTsj = ? WHERE BFbm = ?"),
                 {at(1, "13:00:00"), at(1, "13:00:00"), at(1, "13:00:00"), room});
        addLine(room, QStringLiteral("MD01"), QStringLiteral("MD"), "88.00", at(1, "10:00:00"));
        fdm->Run(QStringLiteral("UPDATE TLbxf SET Time_mode = 'JBSC' WHERE Bfbh = ?"), {room});
    }
    // The grace of 30 minutes has to be exceeded: 13:30:59 still counts as 30 whole minutes,
    // 13:31:00 as 31. Three of the four rooms then get a line each.
    EXPECT_EQ(sweep(at(1, "13:30:59")).booked, 0);
    EXPECT_EQ(sweep(at(1, "13:31:00")).booked, 3);
    EXPECT_EQ(sweep(at(1, "13:31:01")).booked, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const QString room = QStringLiteral("20%1").arg(c.choice);
        QStringList expected{c.choice == 0 || c.choice == 1 ? "MD01 JBSC 1 1 88.00 1 10:00:00 L" : "MD01 JBSC 1 1 88.00 1 10:00:00"};
        if (c.line) expected << QString::fromUtf8(c.line);
        QStringList actual = lines(room);
        // Lines can share a time, 10:00:00 for choice 0, so both lists are sorted and the order of
        // booking plays no part.
        actual.sort();
        expected.sort();
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(marks(room), QString::fromLatin1(c.marks));
        EXPECT_EQ(stayInt(room, "KFmd"), c.buyOut);
        EXPECT_EQ(stayTime(room, "Kfsdsj"), at(1, c.start));
    }
}

TEST_P(BasicBuyoutRoomTest, ASchemeTheRulesCannotRunIsSkippedAndLoggedOncePerRoom)
{
    // With steps of 0 minutes there is no number of whole steps to work out, so the room is passed
    // over.
    openBasic({{QStringLiteral("Jbjsfs"), QStringLiteral("平均计费法")}, {QStringLiteral("Pjmin"), 0},
               {QStringLiteral("Pjfee"), 10}});
    FixedClock clock;
    // Both looks use the same sweeper, since the note is given once per room over its repeated
    // looks. The room counts as a note and not as a failure of the sweep.
    auto sweeper = MakeTimedChargeSweep(*fdm, clock, TagRules{});
    clock.now = at(1, "13:00:00");
    const SweepReport first = sweeper->BookTimedCharges();
    clock.now = at(1, "13:00:01");
    const SweepReport second = sweeper->BookTimedCharges();
    EXPECT_TRUE(first.failures.isEmpty());
    ASSERT_EQ(first.notes.size(), 1);
    EXPECT_TRUE(first.notes.first().contains(QStringLiteral("101")));
    EXPECT_TRUE(second.notes.isEmpty());
    EXPECT_EQ(first.booked + second.booked, 0);
}

DB_TEST_SUITE(BasicBuyoutRoomTest);

}  // namespace

namespace {

// The room's tag joined another guest's group after the room was opened: the surcharges are
// that group's, so its checkout bills them.
TEST_P(BasicBuyoutRoomTest, ChargesGoToTheGroupTheStaysTagIsInNow)
{
    openBasic(twoStage());
    issue(QStringLiteral("G1"), QStringLiteral("男宾"), at(1, "09:00:00"));
    // Changes the tag's group after the stay was opened. The sweep has to take the group from the
    // tag's row at booking time, not from the opening.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = ?"), {tagOf(QStringLiteral("101"))});
    EXPECT_EQ(sweep(at(1, "12:10:00")).booked, 1);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT xfhb FROM TLbxf WHERE xmbm = 'CS01'")).toString().trimmed(), "G1");
}

}  // namespace
