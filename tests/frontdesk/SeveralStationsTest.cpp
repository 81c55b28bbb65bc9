#include "RoomFixture.h"
#include "booking/TagIssue.h"
#include "checkout/CheckoutBill.h"
#include "checkout/Settle.h"
#include "checkout/Tender.h"
#include "data/RowLocks.h"
#include "rooms/RoomCancel.h"
#include "tags/TagMerge.h"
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

// Station one's board shows B01 heading a group of its own (issued alone, nothing booked) and
// its cashier checks it out, while station two has just merged B01 into group 101: the bill of
// B01 is empty, a release only. The release finds B01 no longer heading a group and frees
// nothing, where it used to free group 101, its lines left open on free tags.
TEST_P(SeveralStationsTest, AReleaseOfAMainTagThatJoinedAnotherGroupFreesNothing)
{
    ASSERT_TRUE(DirectIssueTag(*fdm, desk, QStringLiteral("B01")).ok);
    std::unique_ptr<TFdm> second = openSecond();
    ASSERT_TRUE(MergeTags(*second, QStringLiteral("01"),
                          {{QStringLiteral("101"), QStringLiteral("101")}, {QStringLiteral("205"), QStringLiteral("101")},
                           {QStringLiteral("B01"), QStringLiteral("B01")}})
                    .ok);
    BillRequest b;
    b.groupMainTag = QStringLiteral("B01");
    b.areaCode = QStringLiteral("01");
    b.rounding = DueRounding::Read(*fdm);
    const CheckoutBill bill = BuildBill(*fdm, b);
    ASSERT_TRUE(bill.lines.isEmpty());
    const SettleResult released = Settle(*fdm).ReleaseTagsOnly(QStringLiteral("B01"), {}, false, QString(), nullptr, bill.billedTags);
    EXPECT_FALSE(released.ok);
    EXPECT_EQ(released.message, LinesChangedText);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Sph WHERE Deskzsp = '101' AND Deskstatus = 1")).toInt(), 3);
    EXPECT_TRUE(SiteHolds(*fdm));
}

DB_TEST_SUITE(SeveralStationsTest);
