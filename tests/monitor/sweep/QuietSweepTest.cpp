#include "../RoomFixture.h"
#include "data/RowLocks.h"

namespace {

// Rooms of the surcharge kinds in overtime between their two surcharges, on tags that waive the
// overnight fee: at 01:00, inside the overnight window, nothing is due.
class QuietSweepTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QVariantMap surcharges{{QStringLiteral("CSbm"), QStringLiteral("CS01")}, {QStringLiteral("Jbbm"), QStringLiteral("JB01")},
                                     {QStringLiteral("jbtime"), 2}, {QStringLiteral("Jbjsfs"), QStringLiteral("两段计费法")},
                                     {QStringLiteral("fjbmin"), 10}, {QStringLiteral("fJbfee"), 5},
                                     {QStringLiteral("Sjbmin"), 40}, {QStringLiteral("SJbfee"), 8},
                                     {QStringLiteral("jb_fcs"), 10}, {QStringLiteral("jb_ffee"), 5},
                                     {QStringLiteral("jb_scs"), 40}, {QStringLiteral("jb_sfee"), 8},
                                     {QStringLiteral("jb_tztime"), 1000}};
        // Paid until 00:30, the first surcharge of the hour booked at 00:40.
        const Clocks between{at(2, "00:00:00"), {}, at(2, "00:30:00"), at(2, "00:40:00"), {}, 0, 1};
        for (int kind : {0, 4, 5}) {
            const QString code = QStringLiteral("K%1").arg(kind);
            scheme(code, kind, surcharges);
            open(room(kind), code, between);
        }
        fdm->Run(QStringLiteral("UPDATE Sph SET spgyf = 1"));
    }
    static QString room(int kind) { return QStringLiteral("50%1").arg(kind); }

    // A sweep while a cashier's transaction holds the rooms and their tags: one that wanted a
    // lock would wait for it in vain and fail.
    SweepReport sweepWhileHeld(const QDateTime& now)
    {
        if (kind() == DbKind::Postgres) fdm->Run(QStringLiteral("SET lock_timeout = '1s'"));
        else fdm->Run(QStringLiteral("PRAGMA busy_timeout = 1000"));
        std::unique_ptr<TFdm> cashier = openSecond();
        SweepReport report;
        EXPECT_TRUE(cashier->Transaction([&] {
            LockRooms(*cashier, {room(0), room(4), room(5)});
            LockTags(*cashier, {tagOf(room(0)), tagOf(room(4)), tagOf(room(5))});
            // On SQLite the cashier must hold the write lock before the sweep looks.
            cashier->Run(QStringLiteral("UPDATE Sph SET sptip = sptip WHERE Deskcode = ?"), {tagOf(room(0))});
            report = sweepAt(now, overnight("00:00:00", "06:00:00"));
        }).ok);
        return report;
    }
};

TEST_P(QuietSweepTest, ASweepWithNothingDueWaitsForNoLock)
{
    const SweepReport report = sweepWhileHeld(at(2, "01:00:00"));
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
    EXPECT_EQ(report.booked, 0);
}

TEST_P(QuietSweepTest, WhatFallsDueLaterIsStillCharged)
{
    sweepWhileHeld(at(2, "01:00:00"));
    // 01:10 is minute 40 of the hour: the second surcharge of each room; the waived tags still
    // get no overnight fee.
    const SweepReport report = sweepAt(at(2, "01:10:00"), overnight("00:00:00", "06:00:00"));
    EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(u'\n').toStdString();
    EXPECT_EQ(report.booked, 3);
    for (int kind : {0, 4, 5}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(marks(room(kind)), "2/00:30 2/00:40 2/01:10");
        EXPECT_EQ(lines(room(kind)).size(), 1);
    }
}

DB_TEST_SUITE(QuietSweepTest);

}  // namespace
