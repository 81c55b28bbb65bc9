#include "../RoomFixture.h"
#include "data/RowLocks.h"
#include "support/CommitRelay.h"
#include "sweep/TimedChargeSweep.h"
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

// A till's network goes silent at the COMMIT of a change on a room, without closing the link
// (a cable pulled): its session holds the room's rows. The sweep charges the other rooms and
// leaves that one to a later sweep, which sees to it once the till's link is back.
namespace {

class DeadStationSweepTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (kind() != DbKind::Postgres) GTEST_SKIP() << "a station's link to the server";
        scheme(QStringLiteral("K1"), 1, {{QStringLiteral("Mdbm"), QStringLiteral("QR01")}, {QStringLiteral("QrzFee"), 1}});
    }
    // Runs change on a till whose COMMIT then goes silent; meanwhile runs while it is silent, and
    // then the till's network comes back. The change's result.
    TxResult whileSilent(const std::function<void(TFdm&)>& change, const std::function<void()>& meanwhile)
    {
        CommitRelay relay(settings().port);
        EXPECT_NE(relay.Port(), 0);
        DbSettings relayed = settings();
        relayed.port = relay.Port();
        relay.CutNextCommit(CommitRelay::Cut::Silent);
        TxResult held;
        std::thread till([&] {
            TFdm station(exeDir());
            if (!station.ConnectWith(relayed)) return relay.ReleaseHeld();
            // The server keeps the silent session here however slow the machine: the sweep meets it.
            station.Run(QStringLiteral("SET idle_in_transaction_session_timeout = 0"));
            held = station.Transaction([&] { change(station); });
        });
        std::atomic<bool> done{false};
        // A sweep that waits for the till is let go at last, to fail rather than hang.
        std::thread network([&] {
            for (QElapsedTimer waited; !done && (!waited.isValid() || waited.elapsed() < 60000);) {
                if (!waited.isValid()) waited.start();
                QThread::msleep(10);
            }
            relay.ReleaseHeld();
        });
        for (QElapsedTimer waited; relay.Held() == 0 && (!waited.isValid() || waited.elapsed() < 10000);) {
            if (!waited.isValid()) waited.start();
            QThread::msleep(1);
        }
        EXPECT_GT(relay.Held(), 0) << "the till's COMMIT never went silent";
        meanwhile();
        done = true;
        network.join();
        till.join();
        return held;
    }
};
DB_TEST_SUITE(DeadStationSweepTest);

// Three rooms of the full-day kind, each with its day's rent due; the till holds room 102's tag's
// group (a deposit, say).
TEST_P(DeadStationSweepTest, TheSweepChargesTheOtherRoomsWhileAStationSilentAtItsCommitHoldsOne)
{
    for (const char* room : {"101", "102", "103"}) open(QString::fromLatin1(room), QStringLiteral("K1"), {at(1, "10:00:00")});
    SweepReport first;
    const int retried = fdm->Retries().victims;
    const TxResult held = whileSilent(
        [&](TFdm& station) {
            LockTagGroup(station, tagOf(QStringLiteral("102")));
            station.Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('t', 'on 102')"));
        },
        [&] { first = sweep(at(1, "12:20:00")); });
    EXPECT_TRUE(first.failures.isEmpty()) << first.failures.join(u'\n').toStdString();
    EXPECT_EQ(first.deferred, 1);
    // It waited a moment for the held row, and did not wait for it again and again.
    EXPECT_EQ(fdm->Retries().victims, retried);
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

// Room 102's overtime hour is over with both its surcharges booked, so the sweep moves its stay on
// first; the till holds that stay (a room change, say). The other room is charged meanwhile, and
// 102's stay is moved on once the till's link is back.
TEST_P(DeadStationSweepTest, AStayTheSweepWouldMoveOnWhileAStationHoldsItWaitsForALaterSweep)
{
    open(QStringLiteral("101"), QStringLiteral("K1"), {at(1, "10:00:00")});
    scheme(QStringLiteral("K0"), 0,
           {{QStringLiteral("CSbm"), QStringLiteral("CS01")}, {QStringLiteral("Jbbm"), QStringLiteral("JB01")},
            {QStringLiteral("jbtime"), 2}, {QStringLiteral("Jbjsfs"), QStringLiteral("两段计费法")},
            {QStringLiteral("fjbmin"), 10}, {QStringLiteral("fJbfee"), 5}, {QStringLiteral("Sjbmin"), 40},
            {QStringLiteral("SJbfee"), 8}, {QStringLiteral("jb_fcs"), 20}, {QStringLiteral("jb_ffee"), 5},
            {QStringLiteral("jb_scs"), 40}, {QStringLiteral("jb_sfee"), 8}, {QStringLiteral("jb_tztime"), 1000}});
    open(QStringLiteral("102"), QStringLiteral("K0"),
         {at(1, "09:00:00"), {}, at(1, "10:00:00"), at(1, "10:20:00"), at(1, "10:40:00"), 0, 1});
    const QString bookedHour = marks(QStringLiteral("102"));
    const int retried = fdm->Retries().victims;
    SweepReport first;
    const TxResult held = whileSilent(
        [&](TFdm& station) {
            LockRooms(station, {QStringLiteral("102")});
            station.Run(QStringLiteral("UPDATE TBFXf SET KFmd = KFmd WHERE BFid = 'S102'"));
        },
        [&] { first = sweep(at(1, "12:20:00")); });
    EXPECT_TRUE(first.failures.isEmpty()) << first.failures.join(u'\n').toStdString();
    EXPECT_EQ(lines(QStringLiteral("101")).size(), 1);
    EXPECT_EQ(marks(QStringLiteral("102")), bookedHour);
    EXPECT_EQ(fdm->Retries().victims, retried);
    EXPECT_TRUE(held.ok) << held.message.toStdString();

    const SweepReport next = sweep(at(1, "12:20:05"));
    EXPECT_TRUE(next.failures.isEmpty()) << next.failures.join(u'\n').toStdString();
    EXPECT_NE(marks(QStringLiteral("102")), bookedHour);
}

}  // namespace
