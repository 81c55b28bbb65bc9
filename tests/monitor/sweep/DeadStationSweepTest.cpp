#include "../RoomFixture.h"
#include "data/RowLocks.h"
#include "support/CommitRelay.h"
#include "sweep/TimedChargeSweep.h"
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

namespace {

// Three rooms of the full-day kind, opened at 10:00, each with its day's rent due.
class DeadStationSweepTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (kind() != DbKind::Postgres) GTEST_SKIP() << "a station's link to the server";
        scheme(QStringLiteral("K1"), 1, {{QStringLiteral("Mdbm"), QStringLiteral("QR01")}, {QStringLiteral("QrzFee"), 1}});
        for (const char* room : {"101", "102", "103"}) open(QString::fromLatin1(room), QStringLiteral("K1"), {at(1, "10:00:00")});
    }
};
DB_TEST_SUITE(DeadStationSweepTest);

// A till's network goes silent at the COMMIT of a change on room 102's tag (a deposit, say),
// without closing the link: its session holds the tag's group. The sweep charges the other
// rooms and leaves 102 to the next sweep, which charges it once the till's link is back.
TEST_P(DeadStationSweepTest, TheSweepChargesTheOtherRoomsWhileAStationSilentAtItsCommitHoldsOne)
{
    CommitRelay relay(settings().port);
    ASSERT_NE(relay.Port(), 0);
    DbSettings relayed = settings();
    relayed.port = relay.Port();
    relay.CutNextCommit(CommitRelay::Cut::Silent);
    TxResult held;
    std::thread till([&] {
        TFdm station(exeDir());
        if (!station.ConnectWith(relayed)) return relay.ReleaseHeld();
        // The server keeps the silent session here however slow the machine: the sweep meets it.
        station.Run(QStringLiteral("SET idle_in_transaction_session_timeout = 0"));
        held = station.Transaction([&] {
            LockTagGroup(station, tagOf(QStringLiteral("102")));
            station.Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('t', 'on 102')"));
        });
    });
    std::atomic<bool> swept{false};
    // A sweep that waits for the till is let go at last, to fail rather than hang.
    std::thread network([&] {
        for (QElapsedTimer waited; !swept && (!waited.isValid() || waited.elapsed() < 60000);) {
            if (!waited.isValid()) waited.start();
            QThread::msleep(10);
        }
        relay.ReleaseHeld();
    });
    for (QElapsedTimer waited; relay.Held() == 0 && (!waited.isValid() || waited.elapsed() < 10000);) {
        if (!waited.isValid()) waited.start();
        QThread::msleep(1);
    }
    const bool silent = relay.Held() > 0;
    const SweepReport first = sweep(at(1, "12:20:00"));
    swept = true;
    network.join();
    till.join();
    ASSERT_TRUE(silent) << "the till's COMMIT never went silent";
    EXPECT_TRUE(first.failures.isEmpty()) << first.failures.join(u'\n').toStdString();
    EXPECT_EQ(first.deferred, 1);
    EXPECT_EQ(lines(QStringLiteral("101")).size(), 1);
    EXPECT_TRUE(lines(QStringLiteral("102")).isEmpty());
    EXPECT_EQ(lines(QStringLiteral("103")).size(), 1);
    EXPECT_TRUE(held.ok) << held.message.toStdString();

    const SweepReport next = sweep(at(1, "12:20:05"));
    EXPECT_TRUE(next.failures.isEmpty()) << next.failures.join(u'\n').toStdString();
    EXPECT_EQ(next.deferred, 0);
    EXPECT_EQ(lines(QStringLiteral("102")).size(), 1);
    EXPECT_EQ(lines(QStringLiteral("101")).size(), 1);
}

}  // namespace
