#include "booking/LineId.h"
#include "data/RowLocks.h"
#include "support/DbFixture.h"
#include "support/StationThread.h"
#include "support/Eventually.h"
#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

// Groups: A1 is the main tag of A2 and A3; B1 and C1 are alone.
class RowLocksTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [code, main] : {std::pair{"A1", "A1"}, {"A2", "A1"}, {"A3", "A1"}, {"B1", "B1"}, {"C1", "C1"}})
            fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskzsp, Deskstatus) VALUES (?, ?, 1)"),
                     {QString::fromLatin1(code), QString::fromLatin1(main)});
    }
    QStringList lockedGroup(TFdm& station, const QStringList& tags)
    {
        QStringList group;
        const TxResult tx = station.Transaction([&] { group = LockTagGroups(station, tags); });
        EXPECT_TRUE(tx.ok) << tx.error.toStdString();
        return group;
    }
};

TEST_P(RowLocksTest, ATagGroupIsLockedWholeFromAnyOfItsTags)
{
    const struct {
        QStringList tags, group;
    } cases[] = {
        {{"A2"}, {"A1", "A2", "A3"}},
        {{"A1"}, {"A1", "A2", "A3"}},
        {{"B1"}, {"B1"}},
        {{"Z9"}, {}},
        {{"B1", "A3"}, {"A1", "A2", "A3", "B1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lockedGroup(*fdm, c.tags), c.group) << c.tags.join(u',').toStdString();
}

// Station two joins C1 to group A while station one waits for the group's lock: station one
// ends up holding C1 as well.
TEST_P(RowLocksTest, ATagJoiningTheGroupWhileWeWaitIsLockedToo)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    auto third = openSecond();
    ASSERT_TRUE(third);
    std::atomic<bool> holding{false}, joined{false};
    TxResult tx2;
    std::thread station2([&] {
        TFdm second(exeDir());  // a connection belongs to the thread that made it
        if (!second.Connect()) return;
        tx2 = second.Transaction([&] {
            LockTagGroups(second, {QStringLiteral("C1"), QStringLiteral("A1")});
            holding = true;
            QThread::msleep(300);
            second.Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'A1' WHERE Deskcode = 'C1'"));
            joined = true;
        });
        holding = true;
    });
    while (!holding) QThread::msleep(10);
    QStringList group;
    const TxResult tx1 = fdm->Transaction([&] {
        group = LockTagGroup(*fdm, QStringLiteral("A2"));
        EXPECT_TRUE(joined.load());
        // While station one holds the group, nobody else can lock C1.
        EXPECT_THROW(third->Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = 'C1' FOR UPDATE NOWAIT")), DbError);
    });
    station2.join();
    ASSERT_TRUE(tx2.ok) << tx2.error.toStdString();
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_EQ(group, (QStringList{"A1", "A2", "A3", "C1"}));
}

// Station two holds C1 and then reads and locks group A (A1 < C1) while station one, which holds
// A1, waits for C1: locked as it stands that would be a circle. Station two runs again with the
// group and C1 locked in one ascending pass, after station one is through; neither fails.
TEST_P(RowLocksTest, AGroupBelowAKeyAlreadyHeldIsLockedByRunningTheChangeAgain)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    std::atomic<bool> holdingC1{false}, go{false};
    TxResult tx1, tx2;
    QStringList group;
    int tries = 0;
    StationThread two(exeDir(), [&](TFdm& second) {
        tx2 = second.Transaction([&] {
            ++tries;
            LockTags(second, {QStringLiteral("C1")});
            holdingC1 = true;
            WaitFor(go);
            group = LockTagGroup(second, QStringLiteral("A2"));
        });
    });
    ASSERT_TRUE(WaitFor(holdingC1));
    StationThread one(exeDir(), [&](TFdm& first) {
        tx1 = first.Transaction([&] { LockTags(first, {QStringLiteral("A1"), QStringLiteral("C1")}); });
    });
    ASSERT_TRUE(IsWaitingForALock(*fdm, one.backendPid()));  // holds A1, waits for C1
    go = true;
    one.join();
    two.join();
    EXPECT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_TRUE(tx2.ok) << tx2.error.toStdString();
    EXPECT_EQ(group, (QStringList{"A1", "A2", "A3"}));
    EXPECT_EQ(tries, 2);
}

// Rooms come before tags: a room asked for after the tags are held runs the change again with
// the room locked first, and a room already held costs nothing more.
TEST_P(RowLocksTest, ARoomAskedForAfterTheTagsIsLockedFirstOnTheNextTry)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, BF_Status) VALUES ('101', 0)"));
    int tries = 0;
    const TxResult tx = fdm->Transaction([&] {
        ++tries;
        LockTagGroup(*fdm, QStringLiteral("A1"));
        LockRooms(*fdm, {QStringLiteral("101")});
        EXPECT_EQ(fdm->Locks().held[LockLedger::Rooms], QStringList{"101"});
    });
    EXPECT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_EQ(tries, 2);
}

// The number series come last: a tag asked for after a number was drawn runs the change again
// with the tag locked before the draw. Locked after it, the change would wait for the tag while
// holding the series that a change holding the tag (a booking on its group) waits for.
TEST_P(RowLocksTest, ATagAskedForAfterANumberWasDrawnIsLockedBeforeTheDrawOnTheNextTry)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    int tries = 0;
    QStringList heldAtTheDraw;
    const TxResult tx = fdm->Transaction([&] {
        ++tries;
        LockTagGroup(*fdm, QStringLiteral("B1"));
        fdm->NextDocNumber(QStringLiteral("Zdh"), QStringLiteral("Jzzd"), QStringLiteral("P"), QStringLiteral("0000"));
        heldAtTheDraw = fdm->Locks().held[LockLedger::Tags];
        LockTags(*fdm, {QStringLiteral("C1")});
    });
    EXPECT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(heldAtTheDraw, (QStringList{"B1", "C1"}));
}

DB_TEST_SUITE(RowLocksTest);

// Rows picked by a condition: station two holds C1 (the one row that meets it) while station one
// locks by the condition and waits; meanwhile station two makes B1 meet it too. Station one reads
// the condition again under its locks, finds B1 below what it holds and runs again with both
// locked: the change names every row that meets the condition when it writes.
TEST_P(RowLocksTest, ARowThatComesToMeetTheConditionWhileWeWaitIsLockedToo)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4 WHERE Deskcode = 'C1'"));
    std::atomic<bool> holdingC1{false}, go{false};
    TxResult tx1, tx2;
    QStringList keys;
    int tries = 0;
    StationThread two(exeDir(), [&](TFdm& second) {
        tx2 = second.Transaction([&] {
            LockTags(second, {QStringLiteral("B1"), QStringLiteral("C1")});
            holdingC1 = true;
            WaitFor(go);
            second.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4 WHERE Deskcode = 'B1'"));
        });
    });
    ASSERT_TRUE(WaitFor(holdingC1));
    StationThread one(exeDir(), [&](TFdm& first) {
        tx1 = first.Transaction([&] {
            ++tries;
            keys = LockTagsWhere(first, QStringLiteral("Deskstatus = ?"), {4});
        });
    });
    ASSERT_TRUE(IsWaitingForALock(*fdm, one.backendPid()));  // waits for C1
    go = true;
    two.join();
    one.join();
    EXPECT_TRUE(tx2.ok) << tx2.error.toStdString();
    EXPECT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_EQ(keys, (QStringList{"B1", "C1"}));
    EXPECT_EQ(tries, 2);
}

// Station one locks the groups of C1 and A1 and waits for C1, which the main station holds and
// moves into B1's group (B1 < C1). The server hands C1 over once the move is committed, so station
// one holds it before it sees B1 in the group: it must not then ask for B1 below it, but run again
// with B1 and C1 locked in order.
TEST_P(RowLocksTest, ATagMovedBelowIntoTheGroupWhileWeWaitRunsTheChangeAgainInOrder)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    auto watcher = openSecond();
    ASSERT_TRUE(watcher);
    TxResult tx1;
    QStringList group;
    TFdm::RetryCounts retries;
    std::unique_ptr<StationThread> one;
    const TxResult moved = fdm->Transaction([&] {
        LockTags(*fdm, {QStringLiteral("C1")});
        one = std::make_unique<StationThread>(exeDir(), [&](TFdm& first) {
            tx1 = first.Transaction([&] { group = LockTagGroups(first, {QStringLiteral("C1"), QStringLiteral("A1")}); });
            retries = first.Retries();
        });
        ASSERT_TRUE(IsWaitingForALock(*watcher, one->backendPid()));  // holds group A, waits for C1
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'B1' WHERE Deskcode = 'C1'"));
    });
    ASSERT_TRUE(one);
    one->join();
    ASSERT_TRUE(moved.ok) << moved.error.toStdString();
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_EQ(group, (QStringList{"A1", "A2", "A3", "B1", "C1"}));
    EXPECT_EQ(retries.orderRestarts, 1);
    EXPECT_EQ(retries.victims, 0);
}

namespace {
// True once the server's process pid waits for a lock that blocker's process holds.
bool IsWaitingFor(TFdm& watcher, qint64 pid, qint64 blocker, int withinMs = EventuallyMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < withinMs) {
        if (watcher.Scalar(QStringLiteral("SELECT 1 WHERE CAST(? AS INTEGER) = ANY(pg_blocking_pids(?))"), {blocker, pid}).isValid())
            return true;
        QThread::msleep(10);
    }
    return false;
}
}  // namespace

// Three tills at once. The main station holds C1 and moves it into B1's group; station one locks
// the groups of A1 and C1 and waits for C1; station two holds B1's group. Once the move is
// committed station one gets C1, finds B1 (below C1) in its group and must run again rather than
// ask for B1 while it holds C1: station two, asking for C1 as its group grew, would close the
// circle. On a site of many tags the server looks a group's tags up by index, and then the
// statement that reads and locks the groups locks C1 without returning it (the row changed while
// it waited), so only a lock the routine takes by key is known to be held.
TEST_P(RowLocksTest, ATagThatChangedGroupWhileTheGroupsAreReadAndLockedStillCountsAsHeld)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    auto watcher = openSecond();
    ASSERT_TRUE(watcher);
    std::atomic<bool> holdingB1{false}, go{false};
    TxResult tx1, tx2;
    QStringList group1, group2;
    TFdm::RetryCounts retries1, retries2;
    StationThread two(exeDir(), [&](TFdm& second) {
        tx2 = second.Transaction([&] {
            LockTagGroup(second, QStringLiteral("B1"));
            holdingB1 = true;
            WaitFor(go);
            group2 = LockTagGroup(second, QStringLiteral("B1"));
        });
        retries2 = second.Retries();
    });
    ASSERT_TRUE(WaitFor(holdingB1));
    std::unique_ptr<StationThread> one;
    const TxResult moved = fdm->Transaction([&] {
        LockTags(*fdm, {QStringLiteral("C1")});
        one = std::make_unique<StationThread>(exeDir(), [&](TFdm& first) {
            first.Run(QStringLiteral("SET enable_seqscan = off"));  // as on a site of many tags
            tx1 = first.Transaction([&] { group1 = LockTagGroups(first, {QStringLiteral("A1"), QStringLiteral("C1")}); });
            retries1 = first.Retries();
        });
        ASSERT_TRUE(IsWaitingFor(*watcher, one->backendPid(), fdm->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong()));
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'B1' WHERE Deskcode = 'C1'"));
    });
    ASSERT_TRUE(moved.ok) << moved.error.toStdString();
    ASSERT_TRUE(one);
    EXPECT_TRUE(IsWaitingFor(*watcher, one->backendPid(), two.backendPid()));  // for B1
    go = true;
    two.join();
    one->join();
    ASSERT_TRUE(tx2.ok) << tx2.error.toStdString();
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_EQ(group2, (QStringList{"B1", "C1"}));
    EXPECT_EQ(group1, (QStringList{"A1", "A2", "A3", "B1", "C1"}));
    EXPECT_EQ(retries1.victims + retries2.victims, 0) << "a deadlock: the server undid a till";
    EXPECT_EQ(retries1.orderRestarts, 1);
}

// A change that asks for a row after it drew a number runs again with that row locked before the
// draw: holding the series while it waits for the row, it would close a circle with a change that
// holds the row and waits for the series. The test is that change.
TEST_P(RowLocksTest, ARowAskedForAfterADrawIsLockedBeforeTheDrawOnTheNextTry)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    TxResult late;
    TFdm::RetryCounts lateRetries;
    std::optional<StationThread> station;
    const TxResult holder = fdm->Transaction([&] {
        LockTags(*fdm, {QStringLiteral("B1")});
        if (!station) {
            station.emplace(exeDir(), [&](TFdm& other) {
                late = other.Transaction([&] {
                    DrawLineId(other);
                    LockTags(other, {QStringLiteral("B1")});
                });
                lateRetries = other.Retries();
            });
            ASSERT_TRUE(IsWaitingForALock(*fdm, station->backendPid()));
        }
        DrawLineId(*fdm);
    });
    ASSERT_TRUE(station);
    station->join();
    EXPECT_TRUE(holder.ok) << holder.error.toStdString();
    EXPECT_TRUE(late.ok) << late.error.toStdString();
    EXPECT_EQ(fdm->Retries().victims + lateRetries.victims, 0) << "a deadlock: the server undid a till";
    EXPECT_EQ(lateRetries.orderRestarts, 1);
}
