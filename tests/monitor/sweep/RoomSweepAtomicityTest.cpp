/*
 * Checks that a sweep charges each room in full or not at all, and once only, whatever else
 * happens in the database meanwhile. SetUp opens six rooms, 100 to 105, whose last digit is their
 * billing kind, and the tests then replay a sweep, run two monitors together, let a cashier act
 * between rooms or make one room's line fail. Results are judged by the number of lines booked, by
 * their keys and by snapshots of the stays and lines. The rooms start without lines, so every line
 * found was written during the test.
 */
#include "../RoomFixture.h"
#include "booking/LineId.h"
#include "sweep/TimedChargeSweep.h"
#include <QSet>
#include <thread>

namespace {

// One room of each billing kind, opened at 10:00, each with something due at 12:20.
class RoomSweepAtomicityTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        const QVariantMap surcharges{{QStringLiteral("CSbm"), QStringLiteral("CS01")}, {QStringLiteral("Jbbm"), QStringLiteral("JB01")},
                                     {QStringLiteral("jbtime"), 2},
                                     {QStringLiteral("Jbjsfs"), QStringLiteral("两段计费法")}, {QStringLiteral("fjbmin"), 10},
                                     {QStringLiteral("fJbfee"), 5}, {QStringLiteral("Sjbmin"), 40}, {QStringLiteral("SJbfee"), 8},
                                     {QStringLiteral("jb_fcs"), 20}, {QStringLiteral("jb_ffee"), 5}, {QStringLiteral("jb_scs"), 40},
                                     {QStringLiteral("jb_sfee"), 8}, {QStringLiteral("jb_tztime"), 1000}};
        // Paid until 12:00 with no surcharge marked yet, so 12:20 is minute 20 of the first
        // overtime hour.
        const Clocks paid{at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 1};
        scheme(QStringLiteral("K0"), 0, surcharges);
        open(QStringLiteral("100"), QStringLiteral("K0"), paid);
        scheme(QStringLiteral("K1"), 1, {{QStringLiteral("Mdbm"), QStringLiteral("QR01")}, {QStringLiteral("QrzFee"), 1}});
        open(QStringLiteral("101"), QStringLiteral("K1"), {at(1, "10:00:00")});
        // This room's CSbm is QR01, not CS01, so it is still charged when a test deletes CS01.
        scheme(QStringLiteral("K2"), 2, {{QStringLiteral("Jbbm"), QStringLiteral("JB01")}, {QStringLiteral("CSbm"), QStringLiteral("QR01")},
                                         {QStringLiteral("jbtime"), 3}, {QStringLiteral("fJbfee"), 30}, {QStringLiteral("fjbmin"), 10}});
        open(QStringLiteral("102"), QStringLiteral("K2"), {at(1, "10:00:00")});
        QVariantMap stages = surcharges;
        stages.insert(QStringLiteral("jb_tztime"), 150);
        stages.insert(QStringLiteral("jb_tzjf"), QStringLiteral("基本时长"));
        scheme(QStringLiteral("K3"), 3, stages);
        open(QStringLiteral("103"), QStringLiteral("K3"), paid);
        scheme(QStringLiteral("K4"), 4, surcharges);
        open(QStringLiteral("104"), QStringLiteral("K4"), paid);
        QVariantMap cycle = surcharges;
        // Replaces the 20 minutes of the shared scheme for this room only: its first surcharge is
        // due at 12:15.
        cycle.insert(QStringLiteral("jb_fcs"), 15);
        scheme(QStringLiteral("K5"), 5, cycle);
        open(QStringLiteral("105"), QStringLiteral("K5"), paid);
    }
    // In room order from 100 to 105; the 2 belongs to room 103. A change to a scheme in SetUp can
    // change this sum, on which most tests here rest.
    static constexpr int DueLines = 7;  // 1 + 1 + 1 + 2 + 1 + 1

    // Duplicates stay in the list, so a caller finds a key drawn twice by comparing the list's
    // size with that of a set made from it.
    QStringList allKeys() const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT Pkid FROM TLbxf ORDER BY Pkid"));
        QStringList all;
        while (q.next()) all << q.value(0).toString();
        return all;
    }
    // One text of all stays' clocks and all lines, so that two moments can be compared as a whole.
    // The fixed sort orders make equal data give equal text, and each loop bound has to match the
    // number of columns selected above it.
    QString state() const
    {
        QStringList rows;
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT BFbm, Kfsdsj, Jssj, Fr_sj, FrTsj, KFmd, kfsdsc FROM TBFXf ORDER BY BFbm"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 7; ++i) row << q.value(i).toString();
            rows << row.join(u' ');
        }
        q = fdm->Run(QStringLiteral("SELECT Pkid, xmbm, xssl, xfje, xfsj, xfkFjf FROM TLbxf ORDER BY Pkid"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i) row << q.value(i).toString();
            rows << row.join(u' ');
        }
        return rows.join(u'\n');
    }
    // Runs one sweep with a new sweeper. progress is called before each selected room is charged,
    // which lets a test change the database between the selection and the charge.
    SweepReport sweepWith(const QDateTime& now, const std::function<void()>& progress)
    {
        FixedClock clock;
        clock.now = now;
        return MakeTimedChargeSweep(*fdm, clock, TagRules{})->BookTimedCharges(progress);
    }
    // Closes a room as one transaction on the given station. The stay is copied before it is
    // deleted, since afterwards there would be nothing to copy, and SELECT * needs both tables to
    // have matching columns in the same order.
    void closeRoom(TFdm& station, const QString& room)
    {
        ASSERT_TRUE(station.Transaction([&] {
            station.Run(QStringLiteral("INSERT INTO BFXf SELECT * FROM TBFXf WHERE BFbm = ?"), {room});
            station.Run(QStringLiteral("DELETE FROM TBFXf WHERE BFbm = ?"), {room});
            station.Run(QStringLiteral("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = ?"), {room});
        }).ok);
    }
};

TEST_P(RoomSweepAtomicityTest, ASweepReplayedAtTheSameMomentBooksNothing)
{
    const SweepReport first = sweep(at(1, "12:20:00"));
    EXPECT_TRUE(first.failures.isEmpty()) << first.failures.join(u'\n').toStdString();
    EXPECT_EQ(first.booked, DueLines);
    const QString after = state();
    // The first sweep moved the marks to what it booked, so the same moment is no longer due.
    // Comparing the snapshot also catches a clock that moves without a line.
    EXPECT_EQ(sweep(at(1, "12:20:00")).booked, 0);
    EXPECT_EQ(state(), after);
}

TEST_P(RoomSweepAtomicityTest, TwoMonitorsAtTheSameMomentChargeEachRoomOnce)
{
    const std::array<int, 2> booked = twoMonitorsSweepAt(at(1, "12:20:00"), TagRules{});
    // How the rooms are shared out between the two monitors depends on timing, so only the sum is
    // fixed.
    EXPECT_EQ(booked[0] + booked[1], DueLines);
    const QStringList all = allKeys();
    EXPECT_EQ(all.size(), DueLines);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), DueLines);
    EXPECT_EQ(marks(QStringLiteral("100")), "12:00 12:10 12:00");
}

TEST_P(RoomSweepAtomicityTest, TwoMonitorsChargeABacklogOfManyBatchesOnce)
{
    constexpr int More = 120;
    // Rooms 2000 to 2119, each with one first surcharge due at 12:10, bring the total to 7 + 120 =
    // 127 lines.
    for (int i = 0; i < More; ++i)
        open(QStringLiteral("2%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("K0"),
             {at(1, "10:00:00"), {}, at(1, "12:00:00"), {}, {}, 0, 1});
    const std::array<int, 2> booked = twoMonitorsSweepAt(at(1, "12:20:00"), TagRules{});
    EXPECT_EQ(booked[0] + booked[1], DueLines + More);
    const QStringList all = allKeys();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), DueLines + More);
    // Room 100 is the one extra: it has the same scheme, while no other room from SetUp has its
    // first mark at 12:10.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM TBFXf WHERE Fr_sj = ?"), {at(1, "12:10:00")}).toInt(),
              More + 1);
}

TEST_P(RoomSweepAtomicityTest, ARoomWhoseSurchargeItemWasDeletedSaysSoOncePerRoom)
{
    fdm->Run(QStringLiteral("DELETE FROM Xfxm WHERE Xmbm = 'CS01'"));
    FixedClock clock;
    // One sweeper serves both sweeps, because what has been noted is remembered between them. It
    // reads the clock by reference, so setting clock.now is enough to move it on.
    auto sweeper = MakeTimedChargeSweep(*fdm, clock, TagRules{});
    clock.now = at(1, "12:20:00");
    const SweepReport first = sweeper->BookTimedCharges();
    clock.now = at(1, "12:40:00");
    const SweepReport second = sweeper->BookTimedCharges();
    EXPECT_TRUE(first.failures.isEmpty()) << first.failures.join(u'\n').toStdString();
    EXPECT_EQ(first.booked, 2);  // the two day-rent rooms
    QStringList noted;
    for (const QString& note : first.notes) {
        EXPECT_TRUE(note.contains(QStringLiteral("CS01"))) << note.toStdString();
        // The room number is the three characters after the note's first two.
        noted << note.mid(2, 3);
    }
    noted.sort();
    EXPECT_EQ(noted, (QStringList{"100", "103", "104", "105"}));
    EXPECT_TRUE(second.notes.isEmpty()) << second.notes.join(u'\n').toStdString();
    // The hour's marks still move on as the surcharges fall due.
    EXPECT_EQ(marks(QStringLiteral("100")), "12:00 12:10 12:40");
    EXPECT_EQ(lines(QStringLiteral("100")), QStringList{});
}

TEST_P(RoomSweepAtomicityTest, ARoomClosedBetweenTheSelectionAndItsChargeGetsNothing)
{
    std::unique_ptr<TFdm> cashier = openSecond();
    int charges = 0;
    const SweepReport report = sweepWith(at(1, "12:20:00"), [&] {
        // Each room is closed by the cashier just before the monitor charges it.
        closeRoom(*cashier, QStringLiteral("10%1").arg(charges++));
    });
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
    EXPECT_EQ(report.booked, 0);
    EXPECT_EQ(charges, 6);
    EXPECT_TRUE(allKeys().isEmpty());
}

TEST_P(RoomSweepAtomicityTest, ACashierBookingOnTheRoomsTagMidSweepDrawsItsOwnKey)
{
    std::unique_ptr<TFdm> cashier = openSecond();
    int charges = 0;
    const SweepReport report = sweepWith(at(1, "12:20:00"), [&] {
        ASSERT_TRUE(cashier->Transaction([&] {
            ConsumptionLine line = ConsumptionLine::Booked();
            // The key is drawn in the same transaction that inserts the line, while the sweep
            // draws keys for its own lines in between.
            line.Pkid = DrawLineId(*cashier);
            line.fth = tagOf(QStringLiteral("10%1").arg(charges++));
            InsertConsumptionLine(*cashier, line);
        }).ok);
    });
    EXPECT_EQ(report.booked, DueLines);
    const QStringList all = allKeys();
    // 7 lines from the sweep and one from the cashier before each of the 6 rooms make 13, all with
    // different keys.
    EXPECT_EQ(all.size(), DueLines + 6);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
}

TEST_P(RoomSweepAtomicityTest, AFailureInsideARoomsStepLeavesThatRoomAsItWas)
{
    // This sweep runs before the trigger exists, so room 103 has lines that the later jump can
    // lock.
    sweep(at(1, "12:20:00"));
    const QString before = state();
    // Room 103 jumps at 13:00: its lines are locked and its clocks move, then its line fails.
    if (kind() == DbKind::Sqlite) {
        // ABORT undoes only the failing INSERT in SQLite and leaves earlier changes of the
        // transaction in place, so the room is restored only if the sweep rolls its step back.
        fdm->Run(QStringLiteral("CREATE TRIGGER no_line BEFORE INSERT ON TLbxf WHEN NEW.Bfbh = '103' "
                                "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    } else {
        fdm->Run(QStringLiteral("CREATE FUNCTION no_line() RETURNS trigger AS $$ BEGIN "
                                "IF NEW.Bfbh = '103' THEN RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        fdm->Run(QStringLiteral("CREATE TRIGGER no_line BEFORE INSERT ON TLbxf FOR EACH ROW EXECUTE FUNCTION no_line()"));
    }
    const QStringList room103 = lines(QStringLiteral("103"));
    const QString marks103 = marks(QStringLiteral("103"));
    const SweepReport report = sweep(at(1, "13:00:00"));
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_TRUE(report.failures.first().contains(QStringLiteral("103")));
    // lines() marks a locked line with an L, so this also fails if the locks outlive the failed
    // step.
    EXPECT_EQ(lines(QStringLiteral("103")), room103);
    EXPECT_EQ(marks(QStringLiteral("103")), marks103);
    EXPECT_GT(report.booked, 0);  // the other rooms go on
    // The snapshot covers all rooms, so it has to differ: the failure of 103 must not undo what
    // the others were charged.
    EXPECT_NE(state(), before);
}

DB_TEST_SUITE(RoomSweepAtomicityTest);

}  // namespace
