/*
 * Follows a kind 5 room through its overtime, where surcharges add up until a further basic period
 * takes their place. openCycle sets up a room paid until 12:00, and the tests sweep it at rising
 * times, comparing the lines and the three marks after the sweeps. The marks are the start of the
 * current hour and the times of its first and second surcharge; a surcharge not yet booked shows
 * the hour's start. Each sweep builds on the marks the one before it left.
 */
#include "../RoomFixture.h"

namespace {

// Kind 5: a basic period of 2 hours from 10:00, surcharges 10 yuan at 15 and 45 minutes.
class OvertimeCycleRoomTest : public RoomTest {
protected:
    // The threshold is a sum in yuan, reached when equal: with 30, the third surcharge of 10 is
    // enough. The scheme code includes the room, so each room has its own threshold.
    void openCycle(const QString& room, int threshold)
    {
        scheme(QStringLiteral("K5") + room, 5,
               {{QStringLiteral("Jbbm"), QStringLiteral("JB01")}, {QStringLiteral("jbtime"), 2},
                {QStringLiteral("CSbm"), QStringLiteral("CS01")}, {QStringLiteral("jb_fcs"), 15},
                {QStringLiteral("jb_ffee"), 10}, {QStringLiteral("jb_scs"), 45}, {QStringLiteral("jb_sfee"), 10},
                {QStringLiteral("jb_tztime"), threshold}, {QStringLiteral("jb_tzjf"), QStringLiteral("中间时长")}});
        open(room, QStringLiteral("K5") + room, {at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 1});
        // The first basic period is entered by hand, as already charged at opening.
        addLine(room, QStringLiteral("JB01"), QStringLiteral("JBSC"), "60.00", at(1, "10:00:00"));
    }
};

TEST_P(OvertimeCycleRoomTest, SurchargesUpToTheThresholdAreReplacedByTheNextBasicPeriod)
{
    openCycle(QStringLiteral("601"), 30);
    // A locked surcharge and one moved in from another tag are neither counted nor taken back.
    addLine(QStringLiteral("601"), QStringLiteral("CS01"), QStringLiteral("CS"), "25.00", at(1, "11:00:00"), true);
    addLine(QStringLiteral("601"), QStringLiteral("CS01"), QStringLiteral("CS"), "25.00", at(1, "11:00:00"), false,
            QStringLiteral("B02"));
    struct Step { const char* now; int booked; const char* marks; };
    // The surcharges at 12:15, 12:45 and 13:15 make 30. The jump comes one sweep later, at
    // 13:15:01: the three lines give way to one basic period from 12:00, which pays until 14:00.
    const Step steps[] = {{"12:15:00", 1, "12:00 12:15 12:00"}, {"12:45:00", 1, "12:00 12:15 12:45"},
                          {"13:00:00", 0, "13:00 13:00 13:00"}, {"13:15:00", 1, "13:00 13:15 13:00"},
                          {"13:15:01", 1, "14:00 14:00 14:00"}, {"13:59:59", 0, "14:00 14:00 14:00"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        EXPECT_EQ(sweep(at(1, s.now)).booked, s.booked);
        EXPECT_EQ(marks(QStringLiteral("601")), QString::fromLatin1(s.marks));
    }
    EXPECT_EQ(stayTime(QStringLiteral("601"), "Kfsdsj"), at(1, "12:00:00"));
    EXPECT_EQ(stayInt(QStringLiteral("601"), "kfsdsc"), 1);
    // Both 25.00 lines survive. Had either counted, 25 + 10 would have passed the threshold at
    // 12:15.
    QStringList actual = lines(QStringLiteral("601"));
    actual.sort();
    EXPECT_EQ(actual, (QStringList{"CS01 CS 1 1 25.00 1 11:00:00", "CS01 CS 1 1 25.00 1 11:00:00 L",
                                   "JB01 JBSC 1 1 60.00 1 10:00:00", "JB01 JBSC 3 1 60.00 1 12:00:00"}));
}

TEST_P(OvertimeCycleRoomTest, APausedMonitorCatchesUpOneStepPerSweep)
{
    openCycle(QStringLiteral("602"), 30);
    QStringList marksSeen;
    for (int i = 0; i < 6; ++i) {
        sweep(at(1, "14:20:00").addSecs(i));
        marksSeen << marks(QStringLiteral("602"));
    }
    // The third sweep opens the 13:00 hour and books its first surcharge in one step, the fourth
    // jumps to 14:00, and the sixth finds nothing left to do.
    EXPECT_EQ(marksSeen, (QStringList{"12:00 12:15 12:00", "12:00 12:15 12:45", "13:00 13:15 13:00",
                                      "14:00 14:00 14:00", "14:00 14:15 14:00", "14:00 14:15 14:00"}));
    // Lines caught up late carry the time they fell due, 14:15, not the sweep's 14:20.
    EXPECT_EQ(lines(QStringLiteral("602")),
              (QStringList{"JB01 JBSC 1 1 60.00 1 10:00:00", "JB01 JBSC 3 1 60.00 1 12:00:00", "CS01 CS 3 1 10.00 1 14:15:00"}));
}

TEST_P(OvertimeCycleRoomTest, ThresholdZeroBillsBasicPeriodAfterBasicPeriod)
{
    openCycle(QStringLiteral("603"), 0);
    // A sum of zero already meets the threshold, so the period from 12:00 is booked at once and no
    // surcharge comes first.
    EXPECT_EQ(sweep(at(1, "12:00:00")).booked, 1);
    EXPECT_EQ(sweep(at(1, "12:00:01")).booked, 0);
    EXPECT_EQ(sweep(at(1, "14:00:00")).booked, 1);
    EXPECT_EQ(lines(QStringLiteral("603")), (QStringList{"JB01 JBSC 1 1 60.00 1 10:00:00", "JB01 JBSC 3 1 60.00 1 12:00:00",
                                                         "JB01 JBSC 3 1 60.00 1 14:00:00"}));
    EXPECT_EQ(marks(QStringLiteral("603")), "16:00 16:00 16:00");
}

DB_TEST_SUITE(OvertimeCycleRoomTest);

}  // namespace
