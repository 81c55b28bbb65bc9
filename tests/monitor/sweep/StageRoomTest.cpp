/*
 * Checks how a sweep moves a room on a staged scheme from one stage to another: which lines it
 * books, locks or removes, and where the room's clocks end up. A test writes a scheme for each
 * room, opens the room in a chosen stage, sweeps at a fixed time and compares lines and clocks
 * with literal strings. Kind 3 measures a stage in time; kind 4 measures fees, except in stage 3.
 * A sweep covers all rooms a test has opened, so booked counts are totals over them.
 */
#include "../RoomFixture.h"

namespace {

// Stage schemes: basic 2 h (JB01), middle 3 h (ZJ01), buyout 5 h (MD01), surcharges CS01.
class StageRoomTest : public RoomTest {
protected:
    QVariantMap stages(const QVariantMap& columns) const
    {
        QVariantMap all{{QStringLiteral("Jbbm"), QStringLiteral("JB01")}, {QStringLiteral("jbtime"), 2},
                        {QStringLiteral("zj_bm"), QStringLiteral("ZJ01")}, {QStringLiteral("zj_time"), 3},
                        {QStringLiteral("Mdbm"), QStringLiteral("MD01")},  {QStringLiteral("Mdtime"), 5},
                        {QStringLiteral("CSbm"), QStringLiteral("CS01")},  {QStringLiteral("jb_fcs"), 20},
                        {QStringLiteral("jb_ffee"), 5},                    {QStringLiteral("jb_scs"), 40},
                        {QStringLiteral("jb_sfee"), 8},                    {QStringLiteral("zj_fcs"), 15},
                        {QStringLiteral("zj_ffee"), 6},                    {QStringLiteral("zj_scs"), 45},
                        {QStringLiteral("zj_sfee"), 9}};
        // Inserting an existing key replaces its value, so a test names just the columns it
        // changes: zj_bm as Z000 displaces ZJ01 and the other defaults stand.
        for (auto it = columns.begin(); it != columns.end(); ++it) all.insert(it.key(), it.value());
        return all;
    }
    void openStage(int kind, const QString& room, const QVariantMap& columns, const Clocks& clocks)
    {
        // The code contains the room, as in K3-501, so rooms of one test can have different
        // columns without sharing a scheme.
        const QString code = QStringLiteral("K%1-%2").arg(kind).arg(room);
        scheme(code, kind, stages(columns));
        open(room, code, clocks);
    }
    static QString jumpColumn(int stage)
    {
        return stage == 1 ? QStringLiteral("jb_tzjf") : stage == 2 ? QStringLiteral("zj_tzjf") : QStringLiteral("cs_tzjf");
    }
    // Opened at 09:00, stage start 10:00, paid until 12:00, in stage from; an open own line, a
    // locked line and an open line moved in from another tag stand on the room.
    void openForJump(int kind, const QString& room, int from, const QString& text, int threshold)
    {
        // The jump text is set for the starting stage alone, the threshold for all three. A sweep
        // that read another stage's text would find none.
        openStage(kind, room,
                  {{jumpColumn(from), text}, {QStringLiteral("jb_tztime"), threshold},
                   {QStringLiteral("zj_tztime"), threshold}, {QStringLiteral("cs_tztime"), threshold}},
                  {at(1, "09:00:00"), at(1, "10:00:00"), at(1, "12:00:00"), {}, {}, 0, from});
        addLine(room, QStringLiteral("JB01"), QStringLiteral("JBSC"), "60.00", at(1, "10:00:00"));
        addLine(room, QStringLiteral("CS01"), QStringLiteral("JBSC"), "7.00", at(1, "11:00:00"), true);
        addLine(room, QStringLiteral("JB01"), QStringLiteral("JBSC"), "3.00", at(1, "11:30:00"), false, QStringLiteral("B02"));
    }
    QString clocksOf(const QString& room) const
    {
        return QStringLiteral("%1 %2 %3").arg(stayTime(room, "Kfsdsj").toString(QStringLiteral("hh:mm")), marks(room))
            .arg(stayInt(room, "kfsdsc"));
    }
};

struct Jump {
    int from;
    const char* text;
    // True when the jump removes the open lines it replaces; false when they stay on the room.
    bool discards;
    const char* clocks;  // "Kfsdsj Jssj Fr_sj FrTsj stage" after the jump
    // Null when the text names no stage: nothing is booked and the open lines stay unlocked.
    const char* line;    // the line booked
};

// At 12:00 the stage has run 120 minutes against a threshold of 60. A jump that keeps the old
// lines locks them and moves the start on by the length of the named stage: from 10:00, basic
// gives 12:00, middle 13:00 and buyout 15:00, with the first two marks two hours later. A jump
// that discards leaves the start at 10:00 and is the only sort here that changes the stage number.
TEST_P(StageRoomTest, StagesByTimeJumpByTheStagesText)
{
    const Jump jumps[] = {
        {1, "基本时长", false, "12:00 14:00 14:00 12:00 1", "JB01 JBSC 3 1 60.00 1 12:00:00"},
        {1, "中间时长", true, "10:00 12:00 12:00 12:00 2", "ZJ01 JBSC 3 1 40.00 1 12:00:00"},
        {1, "买断时长", true, "10:00 14:00 14:00 12:00 3", "MD01 JBSC 3 1 88.00 1 12:00:00 L"},
        {2, "中间时长", false, "13:00 15:00 15:00 12:00 2", "ZJ01 JBSC 3 1 40.00 1 12:00:00"},
        {2, "基本时长", false, "12:00 14:00 14:00 12:00 2", "JB01 JBSC 3 1 60.00 1 12:00:00"},
        {2, "买断时长", true, "10:00 14:00 14:00 12:00 3", "MD01 JBSC 3 1 88.00 1 12:00:00 L"},
        {3, "基本时长", false, "12:00 14:00 14:00 12:00 3", "JB01 JBSC 3 1 60.00 1 12:00:00"},
        {3, "中间时长", false, "13:00 15:00 15:00 12:00 3", "ZJ01 JBSC 3 1 40.00 1 12:00:00"},
        {3, "买断时长", false, "15:00 17:00 17:00 12:00 3", "MD01 JBSC 3 1 88.00 1 12:00:00"},
        {1, "其他", false, "10:00 12:00 12:00 12:00 1", nullptr}};
    for (int i = 0; i < int(std::size(jumps)); ++i) openForJump(3, QStringLiteral("3%1").arg(i), jumps[i].from,
                                                                QString::fromUtf8(jumps[i].text), 60);
    sweep(at(1, "12:00:00"));
    for (int i = 0; i < int(std::size(jumps)); ++i) {
        const Jump& j = jumps[i];
        const QString room = QStringLiteral("3%1").arg(i);
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(j.from).arg(QString::fromUtf8(j.text)).toStdString());
        EXPECT_EQ(clocksOf(room), QString::fromLatin1(j.clocks));
        QStringList expected{"CS01 JBSC 1 1 7.00 1 11:00:00 L"};
        if (!j.discards) expected << (j.line ? "JB01 JBSC 1 1 60.00 1 10:00:00 L" : "JB01 JBSC 1 1 60.00 1 10:00:00");
        if (!j.discards) expected << (j.line ? "JB01 JBSC 1 1 3.00 1 11:30:00 L" : "JB01 JBSC 1 1 3.00 1 11:30:00");
        if (j.line) expected << QString::fromUtf8(j.line);
        QStringList actual = lines(room);
        actual.sort();
        expected.sort();
        EXPECT_EQ(actual, expected);
    }
}

// The guest was paid back for the basic line the jump replaces: the refund goes with it, or it
// would take 60.00 off the bill for a line no longer on it.
TEST_P(StageRoomTest, AJumpThatReplacesARefundedLineTakesTheRefundWithIt)
{
    openForJump(3, QStringLiteral("390"), 1, QStringLiteral("中间时长"), 60);
    // openForJump adds the 60.00 line first, so the first key is taken as that line's. The open
    // 3.00 line from the other tag goes as well; the locked one stays.
    refundLine(keys(QStringLiteral("390")).first(), "60.00", at(1, "10:30:00"));
    sweep(at(1, "12:00:00"));
    QStringList actual = lines(QStringLiteral("390"));
    actual.sort();
    EXPECT_EQ(actual, (QStringList{"CS01 JBSC 1 1 7.00 1 11:00:00 L", "ZJ01 JBSC 3 1 40.00 1 12:00:00"}));
}

// By fee, the stage becomes the one named and all three marks fall one length of it after the new
// start: from 15:00, basic gives 17:00, middle 18:00, buyout 20:00. The start stays at 10:00 or
// moves on five hours, as long as a buyout, to 15:00. Middle repeated from middle is the
// exception: it starts at the sweep's own time, 12:01, though its line is dated 10:00.
TEST_P(StageRoomTest, StagesByFeeJumpByTheStagesText)
{
    const Jump jumps[] = {
        {1, "基本时长", false, "15:00 17:00 17:00 17:00 1", "JB01 JBSC 3 1 60.00 1 15:00:00"},
        {1, "中间时长", true, "10:00 13:00 13:00 13:00 2", "ZJ01 JBSC 3 1 40.00 1 10:00:00"},
        {1, "买断时长", true, "10:00 15:00 15:00 15:00 3", "MD01 JBSC 3 1 88.00 1 10:00:00 L"},
        {2, "中间时长", false, "12:01 15:01 15:01 15:01 2", "ZJ01 JBSC 3 1 40.00 1 10:00:00"},
        {2, "基本时长", false, "10:00 12:00 12:00 12:00 1", "JB01 JBSC 3 1 60.00 1 10:00:00"},
        {2, "买断时长", true, "10:00 15:00 15:00 15:00 3", "MD01 JBSC 3 1 88.00 1 10:00:00 L"},
        {3, "基本时长", false, "15:00 17:00 17:00 17:00 1", "JB01 JBSC 3 1 60.00 1 15:00:00"},
        {3, "中间时长", false, "15:00 18:00 18:00 18:00 2", "ZJ01 JBSC 3 1 40.00 1 15:00:00"},
        {3, "买断时长", false, "15:00 20:00 20:00 20:00 3", "MD01 JBSC 3 1 88.00 1 15:00:00"},
        {1, "其他", false, "10:00 12:00 12:00 12:00 1", nullptr}};
    for (int i = 0; i < int(std::size(jumps)); ++i) openForJump(4, QStringLiteral("4%1").arg(i), jumps[i].from,
                                                                QString::fromUtf8(jumps[i].text), 0);
    // One minute past the paid time is needed because stage 3 compares minutes under kind 4 too:
    // at 12:00 it would have 0, which does not exceed the threshold of 0.
    sweep(at(1, "12:01:00"));
    for (int i = 0; i < int(std::size(jumps)); ++i) {
        const Jump& j = jumps[i];
        const QString room = QStringLiteral("4%1").arg(i);
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(j.from).arg(QString::fromUtf8(j.text)).toStdString());
        EXPECT_EQ(clocksOf(room), QString::fromLatin1(j.clocks));
        const bool locks = j.line && !j.discards;
        QStringList expected{"CS01 JBSC 1 1 7.00 1 11:00:00 L"};
        if (!j.discards) expected << (locks ? "JB01 JBSC 1 1 60.00 1 10:00:00 L" : "JB01 JBSC 1 1 60.00 1 10:00:00");
        // The line moved in from another tag: only a discard from the middle stage takes it.
        if (!(j.discards && j.from == 2))
            expected << (locks ? "JB01 JBSC 1 1 3.00 1 11:30:00 L" : "JB01 JBSC 1 1 3.00 1 11:30:00");
        if (j.line) expected << QString::fromUtf8(j.line);
        QStringList actual = lines(room);
        actual.sort();
        expected.sort();
        EXPECT_EQ(actual, expected);
    }
}

// Half an hour into the stage reaches the first surcharge (jb_fcs 20, 5.00) but not the second
// (jb_scs 40, 8.00). No room is charged before its marks, so the different paid-until times let
// each sweep up to 11:00 concern one room, and its count can be exact.
TEST_P(StageRoomTest, StagesByTimeChargeHourlySurchargesCountedFromTheStageStart)
{
    const QVariantMap columns{{QStringLiteral("jb_tztime"), 150}, {QStringLiteral("jb_tzjf"), QStringLiteral("中间时长")}};
    // Two hours from 10:00: both surcharges at 12:00, then the jump at 13:00.
    openStage(3, QStringLiteral("501"), columns, {at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 1});
    // One hour: only the second surcharge at 11:00.
    openStage(3, QStringLiteral("502"), columns, {at(1, "10:00:00"), {}, at(1, "11:00:00"), {}, {}, 0, 1});
    // Paid until 10:30: the first surcharge alone moves the first mark, then the second the hour.
    openStage(3, QStringLiteral("503"), columns, {at(1, "10:00:00"), {}, at(1, "10:30:00"), {}, {}, 0, 1});

    EXPECT_EQ(sweep(at(1, "10:30:00")).booked, 1);
    // The first surcharge moves Fr_sj by jb_fcs, from 10:30 to 10:50, but leaves Jssj at 10:30.
    // That is why the second can still be booked at 10:40, which then moves both to 11:30.
    EXPECT_EQ(clocksOf(QStringLiteral("503")), "10:00 10:30 10:50 10:30 1");
    EXPECT_EQ(sweep(at(1, "10:30:01")).booked, 0);
    EXPECT_EQ(sweep(at(1, "10:40:00")).booked, 1);
    EXPECT_EQ(clocksOf(QStringLiteral("503")), "10:00 11:30 11:30 10:30 1");
    EXPECT_EQ(lines(QStringLiteral("503")), (QStringList{"CS01 JBSC 3 1 5.00 1 10:30:00", "CS01 JBSC 3 1 8.00 1 10:40:00"}));

    EXPECT_EQ(sweep(at(1, "11:00:00")).booked, 1);
    EXPECT_EQ(lines(QStringLiteral("502")), QStringList{"CS01 JBSC 3 1 8.00 1 11:00:00"});
    EXPECT_EQ(clocksOf(QStringLiteral("502")), "10:00 12:00 12:00 11:00 1");

    // No count is checked here, because the marks of 502 (12:00) and 503 (11:30) have been reached
    // too.
    sweep(at(1, "12:00:00"));
    EXPECT_EQ(lines(QStringLiteral("501")), (QStringList{"CS01 JBSC 3 1 5.00 1 12:00:00", "CS01 JBSC 3 1 8.00 1 12:00:00"}));
    EXPECT_EQ(clocksOf(QStringLiteral("501")), "10:00 13:00 13:00 12:00 1");
    EXPECT_EQ(sweep(at(1, "12:00:00")).booked, 0);
    // The stage has now run 180 minutes, past the 150 of jb_tztime; at 12:00 it had run 120. The
    // jump discards both surcharges and keeps the start at 10:00.
    sweep(at(1, "13:00:00"));
    EXPECT_EQ(lines(QStringLiteral("501")), QStringList{"ZJ01 JBSC 3 1 40.00 1 13:00:00"});
    EXPECT_EQ(clocksOf(QStringLiteral("501")), "10:00 13:00 13:00 12:00 2");
}

// Whole minutes are compared and must exceed the threshold. Room 601 counts from its start at
// 10:00, so 12:00:59 is still 120 minutes and 12:01:00 makes 121. Room 602 counts from 11:30, its
// paid-until time, against 30. The line by time is dated at the sweep, the one by fee at 15:00,
// five hours after the start.
TEST_P(StageRoomTest, AThresholdReachedButNotPassedDoesNotJump)
{
    const QVariantMap byTime{{QStringLiteral("cs_tztime"), 120}, {QStringLiteral("cs_tzjf"), QStringLiteral("买断时长")}};
    openStage(3, QStringLiteral("601"), byTime, {at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 3});
    const QVariantMap byFee{{QStringLiteral("cs_tztime"), 30}, {QStringLiteral("cs_tzjf"), QStringLiteral("买断时长")}};
    openStage(4, QStringLiteral("602"), byFee, {at(1, "10:00:00"), {}, at(1, "11:30:00"), {}, {}, 0, 3});
    EXPECT_EQ(sweep(at(1, "12:00:00")).booked, 0);
    EXPECT_EQ(sweep(at(1, "12:00:59")).booked, 0);
    EXPECT_EQ(sweep(at(1, "12:01:00")).booked, 2);
    EXPECT_EQ(lines(QStringLiteral("601")), QStringList{"MD01 JBSC 3 1 88.00 1 12:01:00"});
    EXPECT_EQ(lines(QStringLiteral("602")), QStringList{"MD01 JBSC 3 1 88.00 1 15:00:00"});
}

// Here reaching the threshold of 100 is enough. 99.996 counts as 100.00, 99.99 falls short, and in
// 703 the 20.00 from tag B02 is not added to the 90.00. A start of 15:00 instead of 10:00 shows
// that the room jumped.
TEST_P(StageRoomTest, StagesByFeeJumpOnceTheOpenOwnLinesReachTheThresholdToTheCent)
{
    struct Case { const char* room; const char* own; const char* movedIn; bool jumps; };
    const Case cases[] = {{"701", "99.996", nullptr, true}, {"702", "99.99", nullptr, false},
                          {"703", "90.00", "20.00", false}, {"704", "100.00", nullptr, true}};
    for (const Case& c : cases) {
        const QString room = QString::fromLatin1(c.room);
        openStage(4, room, {{QStringLiteral("jb_tztime"), 100}, {QStringLiteral("jb_tzjf"), QStringLiteral("基本时长")}},
                  {at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 1});
        addLine(room, QStringLiteral("JB01"), QStringLiteral("JBSC"), c.own, at(1, "10:00:00"));
        if (c.movedIn) addLine(room, QStringLiteral("JB01"), QStringLiteral("JBSC"), c.movedIn, at(1, "10:00:00"), false, QStringLiteral("B02"));
    }
    sweep(at(1, "12:00:00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(stayTime(QString::fromLatin1(c.room), "Kfsdsj"), c.jumps ? at(1, "15:00:00") : at(1, "10:00:00"));
    }
}

// The threshold of 1000 rules out a jump, and the last true leaves FrTsj empty, shown as a dash.
// Surcharges fall due 20 and 40 minutes after Jssj, and lines carry that due time: the 8.00 booked
// by the 12:59 sweep is dated 12:40. At 13:00 nothing is booked, but the marks roll on to the new
// hour.
TEST_P(StageRoomTest, StagesByFeeSurchargesFollowTheMarksAndAnEmptySecondMark)
{
    openStage(4, QStringLiteral("801"), {{QStringLiteral("jb_tztime"), 1000}, {QStringLiteral("jb_tzjf"), QStringLiteral("中间时长")}},
              {at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 1, true});
    struct Step { const char* now; int booked; const char* marks; };
    const Step steps[] = {{"12:19:59", 0, "12:00 12:00 -"}, {"12:20:00", 1, "12:00 12:20 -"},
                          {"12:59:00", 1, "12:00 12:20 12:40"}, {"13:00:00", 0, "13:00 13:00 13:00"},
                          {"14:00:00", 1, "13:00 13:20 13:00"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        EXPECT_EQ(sweep(at(1, s.now)).booked, s.booked);
        EXPECT_EQ(marks(QStringLiteral("801")), QString::fromLatin1(s.marks));
    }
    EXPECT_EQ(lines(QStringLiteral("801")), (QStringList{"CS01 JBSC 3 1 5.00 1 12:20:00", "CS01 JBSC 3 1 8.00 1 12:40:00",
                                                         "CS01 JBSC 3 1 5.00 1 13:20:00"}));
}

// A booked count of 0 does not mean that nothing happened: the 60.00 line is still discarded, the
// room enters stage 2 and its marks move to 13:00, three hours after the start. Just the line for
// the free item is left out.
TEST_P(StageRoomTest, AJumpFromTheBasicStageToAMiddleItemAtPriceZeroBooksNoLine)
{
    openStage(4, QStringLiteral("901"),
              {{QStringLiteral("jb_tztime"), 0}, {QStringLiteral("jb_tzjf"), QStringLiteral("中间时长")},
               {QStringLiteral("zj_bm"), QStringLiteral("Z000")}},
              {at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 1});
    addLine(QStringLiteral("901"), QStringLiteral("JB01"), QStringLiteral("JBSC"), "60.00", at(1, "10:00:00"));
    EXPECT_EQ(sweep(at(1, "12:00:00")).booked, 0);
    EXPECT_TRUE(lines(QStringLiteral("901")).isEmpty());
    EXPECT_EQ(clocksOf(QStringLiteral("901")), "10:00 13:00 13:00 13:00 2");
}

DB_TEST_SUITE(StageRoomTest);

}  // namespace
