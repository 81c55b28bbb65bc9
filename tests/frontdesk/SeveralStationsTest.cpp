#include "RoomFixture.h"
#include "booking/TagIssue.h"
#include "checkout/CheckoutBill.h"
#include "checkout/Settle.h"
#include "checkout/Tender.h"
#include "data/RowLocks.h"
#include "rooms/RoomCancel.h"
#include "support/SiteInvariants.h"
#include "support/StationThread.h"

// Two stations whose changes meet on PostgreSQL, stopped at the point where they cross: each
// must end with its own result (done, or refused in its own words), never with a deadlock the
// server broke by failing one of them.
class SeveralStationsTest : public RoomTest {
protected:
    // Group 101 (main) + 205, both in use with their admission lines; no room occupied.
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run(QStringLiteral("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '301'"));
        ASSERT_TRUE(DirectIssueTag(*fdm, desk, QStringLiteral("101")).ok);
        ASSERT_TRUE(IssueTag(*fdm, desk, QStringLiteral("205"), QString(), QStringLiteral("101")).ok);
    }

    SettleRequest settleOfGroup101() const
    {
        BillRequest b;
        b.groupMainTag = QStringLiteral("101");
        b.areaCode = QStringLiteral("01");
        b.rounding = DueRounding::Read(*fdm);
        SettleRequest r;
        r.bill = BuildBill(*fdm, b);
        Tender tender;
        tender.Reset(r.bill.balance);
        r.cash = tender.CashKept();
        r.groupMainTag = r.checkoutTag = QStringLiteral("101");
        r.scratchTableName = QStringLiteral("LsStationOne");
        r.operatorCode = QStringLiteral("001");
        r.stationCode = QStringLiteral("S01");
        return r;
    }
};

// Station one settles group 101 and reads the group's rooms: none. Before it holds the group,
// room 101 is taken by tag 205, and station two starts cancelling that room: it holds the room
// and waits for the group. Station one then frees the group's rooms, room 101 among them, which
// it never locked: locked that way the two would wait for each other. Station one takes the
// room first on its next try instead; station two's cancel goes through and station one finds
// the group changed.
TEST_P(SeveralStationsTest, ASettleFreesOnlyRoomsItLockedBeforeTheTags)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    const SettleRequest r = settleOfGroup101();
    std::atomic<bool> holding{false}, release{false};
    // A third connection holds tag 101, so that station one stops right after reading the rooms.
    StationThread gate(exeDir(), [&](TFdm& third) {
        third.Transaction([&] {
            LockTags(third, {QStringLiteral("101")});
            holding = true;
            WaitFor(release);
        });
    });
    ASSERT_TRUE(WaitFor(holding));
    SettleResult settled;
    StationThread one(exeDir(), [&](TFdm& first) { settled = Settle(first).Run(r); });
    ASSERT_TRUE(IsWaitingForALock(*fdm, one.backendPid()));
    // Room 101 taken by tag 205 meanwhile, as the room form's state change leaves it.
    fdm->Run(QStringLiteral("UPDATE BFH SET BF_Status = 1, bf_mc = '205', BF_Start = ? WHERE BF_bm = '101'"),
             {fdm->ServerNow()});
    RoomCancelResult cancelled;
    StationThread two(exeDir(), [&](TFdm& second) {
        cancelled = CancelRoomOpening(second, QStringLiteral("002"), QStringLiteral("101"), QStringLiteral("客人要求"));
    });
    ASSERT_TRUE(IsWaitingForALock(*fdm, two.backendPid()));
    release = true;
    gate.join();
    one.join();
    two.join();
    EXPECT_TRUE(cancelled.ok) << cancelled.message.toStdString();
    EXPECT_TRUE(settled.ok || settled.message == LinesChangedText) << settled.message.toStdString();
    EXPECT_TRUE(SiteHolds(*fdm));
}

DB_TEST_SUITE(SeveralStationsTest);
