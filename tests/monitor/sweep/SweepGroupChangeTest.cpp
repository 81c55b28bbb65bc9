#include "../RoomFixture.h"
#include "data/RowLocks.h"
#include "support/StationThread.h"

// Room 101 (day rent K1, opened 10:00, its day's charge due at 12:20) is held by tag R101, a
// member of group G1.
class SweepGroupChangeTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        scheme(QStringLiteral("K1"), 1, {{QStringLiteral("Mdbm"), QStringLiteral("QR01")}, {QStringLiteral("QrzFee"), 1}});
        issue(QStringLiteral("G1"), QStringLiteral("男宾"), at(1, "10:00:00"));
        open(QStringLiteral("101"), QStringLiteral("K1"), {at(1, "10:00:00")});
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'R101'"));
    }
    QStringList groupsOfLines() const
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT xfhb FROM TLbxf WHERE fth = 'R101' ORDER BY Pkid"));
        QStringList groups;
        while (q.next()) groups << q.value(0).toString().trimmed();
        return groups;
    }
};

// The sweep locks the room and reads the stay while another station splits R101 out of group G1
// (which locks no room); only then does the sweep hold R101's group. The charge goes to the
// group R101 heads now: booked to G1, it would stay open under G1 when R101's own group is
// settled and R101 freed, and be billed to the next guest of G1.
TEST_P(SweepGroupChangeTest, TheChargeGoesToTheGroupAsItStandsUnderItsLock)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    std::atomic<bool> holding{false}, release{false};
    // A third connection holds the room, so that the sweep stops on it with the stay read.
    StationThread gate(exeDir(), [&](TFdm& third) {
        third.Transaction([&] {
            LockRooms(third, {QStringLiteral("101")});
            holding = true;
            WaitFor(release);
        });
    });
    ASSERT_TRUE(WaitFor(holding));
    SweepReport report;
    StationThread monitor(exeDir(), [&](TFdm& own) { report = sweepAt(at(1, "12:20:00"), TagRules{}, &own); });
    ASSERT_TRUE(IsWaitingForALock(*fdm, monitor.backendPid()));
    // The front desk splits R101 out of G1, its lines with it.
    ASSERT_TRUE(fdm->Transaction([&] {
        LockTagGroup(*fdm, QStringLiteral("G1"));
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'R101' WHERE Deskcode = 'R101'"));
        fdm->Run(QStringLiteral("UPDATE TLbxf SET xfhb = 'R101' WHERE fth = 'R101'"));
    }).ok);
    release = true;
    gate.join();
    monitor.join();
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
    EXPECT_EQ(report.booked, 1);
    EXPECT_EQ(groupsOfLines(), QStringList{"R101"});
}

// The sweep has locked the room and read the stay (R101 in G1) when it comes to R101's group,
// which the front desk holds while it splits R101 out. The sweep waits for the group; once it
// holds it, R101 heads a group of its own, and the charge must go there, not to G1 as read
// with the room.
TEST_P(SweepGroupChangeTest, TheChargeGoesToTheGroupTheTagWasSplitIntoWhileTheSweepWaitedForIt)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    std::atomic<bool> holding{false}, split{false};
    StationThread desk(exeDir(), [&](TFdm& other) {
        other.Transaction([&] {
            LockTagGroup(other, QStringLiteral("G1"));
            holding = true;
            WaitFor(split);
            other.Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'R101' WHERE Deskcode = 'R101'"));
            other.Run(QStringLiteral("UPDATE TLbxf SET xfhb = 'R101' WHERE fth = 'R101'"));
        });
    });
    ASSERT_TRUE(WaitFor(holding));
    SweepReport report;
    StationThread monitor(exeDir(), [&](TFdm& own) { report = sweepAt(at(1, "12:20:00"), TagRules{}, &own); });
    const bool waited = IsWaitingForALock(*fdm, monitor.backendPid());
    split = true;
    desk.join();
    monitor.join();
    ASSERT_TRUE(waited);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
    EXPECT_EQ(report.booked, 1);
    EXPECT_EQ(groupsOfLines(), QStringList{"R101"});
}

DB_TEST_SUITE(SweepGroupChangeTest);
