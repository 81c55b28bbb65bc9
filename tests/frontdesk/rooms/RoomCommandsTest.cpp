/*
 * Exercises two commands on an open room: buying it out and checking it out without settling. The
 * tests open room 101 on tag 101, run the command and compare the stay, the lines, the room row
 * and the number series with what they were. Loops over cases free the room and tag and delete
 * lines and stays directly in the tables, so every pass begins with a new opening. Two tests use
 * further stations to check that a command which had to wait acts on the state it finds
 * afterwards.
 */
#include "../RoomFixture.h"
#include "rooms/RoomBuyOut.h"
#include "rooms/RoomCheckOut.h"
#include "data/RowLocks.h"
#include "support/HeldClock.h"
#include "support/StationThread.h"
#include <QSqlQuery>
#include <atomic>

namespace {

// The buy-out and the check-out without settling of the main window's room commands.
class RoomCommandsTest : public RoomTest {
protected:
    // Opens room 101 on tag 101 alone, so the group holds no second tag unless a test adds one.
    void open(const QString& scheme, bool stage1 = false)
    {
        RoomOpeningRequest r = request({"101:101"}, scheme);
        r.stage1 = stage1;
        ASSERT_TRUE(OpenRoomWithTags(*fdm, station, r).ok);
    }
    QDateTime at(const QSqlRecord& r, const char* column) const { return dateTimeFromSql(r.value(QLatin1String(column))); }
    // Lists mode/user for the lines that have a mode, for example JBSC/001. Sorting makes the
    // result independent of booking order, and refunds, which carry no mode here, do not appear.
    QStringList modesOn(const QString& tag) const
    {
        QStringList modes;
        for (const ConsumptionLine& l : linesOn(tag))
            if (!l.Time_mode.isEmpty()) modes << l.Time_mode + u'/' + l.Users;
        modes.sort();
        return modes;
    }
};
DB_TEST_SUITE(RoomCommandsTest);

TEST_P(RoomCommandsTest, BuyOutRefusals)
{
    // setUp brings room 101 into the state that should be refused. It runs after the reset in the
    // loop, so it can count on a free room and tag.
    struct Case { const char* name; std::function<void()> setUp; const char* message; };
    const Case cases[] = {
        {"not open", [] {}, "该房还没有开房！"},
        {"already bought out", [this] {
             RoomOpeningRequest r = request({"101:101"});
             r.buyOut = true;
             ASSERT_TRUE(OpenRoomWithTags(*fdm, station, r).ok);
         }, "该房已经设置为买断状态！"},
        {"type without scheme", [this] {
             // The scheme of the type is emptied only after the opening. The room is then open and
             // not bought out, and the missing scheme is the one reason left to refuse.
             open("K0");
             fdm->Run("UPDATE BFLB SET BFLB_Jf = '' WHERE BFLb_id = 'T1'");
         }, "101不支持设置为买断！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run("DELETE FROM TLbxf");
        fdm->Run("DELETE FROM TBFXf");
        fdm->Run("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '101'");
        fdm->Run("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode = '101'");
        fdm->Run("UPDATE BFLB SET BFLB_Jf = 'K0'");
        c.setUp();
        // Taken after setUp, because an opening books lines of its own; only what the refused
        // buy-out does may count.
        const QString series = seriesCode();
        const int lines = lineCount();
        const RoomCommandResult result = BuyOutRoom(*fdm, "001", "101");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(seriesCode(), series);
        EXPECT_EQ(lineCount(), lines);
    }
}

// The buy-out replaces the JBSC lines booked by the system with one MD line and leaves the
// operator's own. In the stage case the opening's line is the system's too, so both JBSC lines go
// and MD/001 stands alone.
TEST_P(RoomCommandsTest, BuyOutBooksTheTypesBuyOutAndDropsTheSystemsBasicLines)
{
    struct Case { const char* name; const char* scheme; bool stage1; QStringList before, after; };
    const Case cases[] = {
        // The opening's own basic line, booked by the operator, stays.
        {"kind 0", "K0", false, {"JBSC/001", "JBSC/系统"}, {"JBSC/001", "MD/001"}},
        {"stage", "S4", true, {"JBSC/系统", "JBSC/系统"}, {"MD/001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run("DELETE FROM TLbxf");
        fdm->Run("DELETE FROM TBFXf");
        fdm->Run("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '101'");
        fdm->Run("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode = '101'");
        open(QString::fromUtf8(c.scheme), c.stage1);
        // A later period the billing passes booked.
        fdm->Run("INSERT INTO TLbxf (Pkid, fth, xmbm, Time_mode, Users, zdsp, Time_fee, Bfbh) "
                 "VALUES ('X1', '101', 'JB01', 'JBSC', ?, '*', 1, '101')",
                 {QStringLiteral("系统")});
        EXPECT_EQ(modesOn("101"), c.before);
        EXPECT_EQ(BuyOutRefusal(*fdm, "101"), "");

        const RoomCommandResult result = BuyOutRoom(*fdm, "001", "101");
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.message, "101设置买断成功！");
        EXPECT_EQ(modesOn("101"), c.after);
        ConsumptionLine md;
        for (const ConsumptionLine& l : linesOn("101"))
            if (l.Time_mode == "MD") md = l;
        const QSqlRecord stay = stayOf("101");
        EXPECT_EQ(md.xmbm, "MD01");
        EXPECT_EQ(md.Time_fee, 2);
        EXPECT_EQ(md.Time_fs, "K0");  // the type's scheme
        EXPECT_EQ(md.xfje, Money::fromString("200.00"));
        EXPECT_EQ(md.xfsj, at(stay, "KFsj"));
        EXPECT_EQ(stay.value("BFmd").toInt(), 1);
        // The stage case had been opened in stage 1, and the buy-out must set this back to 0.
        EXPECT_EQ(stay.value("kfsdsc").toInt(), 0);
        // The bought-out time runs from the opening and not from the moment of the buy-out: a room
        // opened at 10:00 has these clocks at 22:00, whenever the command is given.
        for (const char* clock : {"Jssj", "Fr_sj", "FrTsj"}) EXPECT_EQ(at(stay, clock), at(stay, "KFsj").addSecs(12 * 3600)) << clock;
        EXPECT_EQ(at(stay, "Kfsdsj"), at(stay, "TJsj"));
    }
}

// The overtime charge the buy-out drops takes its open refund with it; a refund settled, or
// open on another guest's tag, refuses the buy-out and leaves every line as it was.
TEST_P(RoomCommandsTest, BuyOutTakesTheRefundsOfTheChargesItDrops)
{
    // A01 is put in use as the head of its own group, which makes it another guest's tag as seen
    // from room 101.
    fdm->Run("UPDATE Sph SET Deskstatus = 1, Deskzsp = 'A01', Deskstart = ? WHERE Deskcode = 'A01'", {fdm->ServerNow()});
    struct Case { const char* name; const char* table; const char* refundTag; QStringView refusal; };
    const Case cases[] = {
        {"settled", "lbxf", "A01", BuyOutRefundSettledText},
        {"open on another guest's tag", "TLbxf", "A01", BuyOutRefundElsewhereText},
        {"open on the room's tag", "TLbxf", "101", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run("DELETE FROM TLbxf");
        // The settled refund of the first case has the same id as the later ones and would refuse
        // them too if it stayed in lbxf.
        fdm->Run("DELETE FROM lbxf");
        fdm->Run("DELETE FROM TBFXf");
        fdm->Run("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '101'");
        fdm->Run("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode = '101'");
        open("K0");
        // The billing monitor's overtime charge and the cashier's refund of it.
        fdm->Run("INSERT INTO TLbxf (Pkid, fth, xfhb, xmbm, Time_mode, Users, zdsp, Time_fee, Bfbh, xssl, xsdj, dqdj, xfje) "
                 "VALUES ('X1', '101', '101', 'JB01', 'JBSC', ?, '*', 1, '101', 1, 50, 50, 50)",
                 {QStringLiteral("系统")});
        // A table name cannot be bound as a parameter, so it is put into the text from the fixed
        // case list. The id X1T ties the refund to the charge X1, and JZdh is filled only for the
        // settled one.
        fdm->Run(QStringLiteral("INSERT INTO %1 (Pkid, fth, xfhb, xmbm, Users, xssl, xsdj, dqdj, xfje, JZdh) "
                                "VALUES ('X1T', ?, ?, 'JB01', '001', -1, 50, 50, -50, ?)")
                     .arg(QLatin1String(c.table)),
                 {c.refundTag, c.refundTag, QString(c.table) == "lbxf" ? "2612130001" : ""});
        const int openLines = lineCount();

        const RoomCommandResult result = BuyOutRoom(*fdm, "001", "101");
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(result.ok) << result.error.toStdString() << result.message.toStdString();
            EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE Pkid IN ('X1', 'X1T')").toInt(), 0);
            // The charge X1 is gone along with its refund, while the basic line that the operator
            // booked at the opening remains beside the buy-out.
            EXPECT_EQ(modesOn("101"), (QStringList{"JBSC/001", "MD/001"}));
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.message, c.refusal.toString());
            EXPECT_EQ(lineCount(), openLines);
            EXPECT_EQ(stayOf("101").value("BFmd").toInt(), 0);
        }
    }
}

TEST_P(RoomCommandsTest, BuyOutFailureUsesNoNumberAndTwoStationsBookOneBuyOut)
{
    open("K0");
    const QString series = seriesCode();
    // The id the buy-out will try next: today's prefix and the last four digits plus one, padded
    // to four, so 0007 is followed by 0008. Occupying it makes the booking fail after the refusal
    // checks have passed.
    const QString next = today() + QString::number(series.right(4).toInt() + 1).rightJustified(4, u'0');
    blockLineId(next);
    const RoomCommandResult failed = BuyOutRoom(*fdm, "001", "101");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "101设置买断失败！");
    EXPECT_EQ(seriesCode(), series);
    EXPECT_EQ(stayOf("101").value("BFmd").toInt(), 0);
    // The failed attempt gave its number back, so the next buy-out asks for the same id. The
    // blocking line must go first.
    fdm->Run("DELETE FROM TLbxf WHERE fth = 'X99'");

    RoomCommandResult second;
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        ASSERT_TRUE(BuyOutRoom(*fdm, "001", "101").ok);
    }, [&](TFdm& other) {
        // The second station must find the stay already bought out once the first has finished;
        // otherwise the guest would be charged twice.
        second = BuyOutRoom(other, "002", "101");
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, "该房已经设置为买断状态！");
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE Time_mode = 'MD'").toInt(), 1);
}

// The buy-out has locked the room and read the stay (tag 101, in group 205) when it comes to
// 101's group, which another station holds while it splits 101 out. Once the buy-out holds the
// group, 101 heads a group of its own: the buy-out line goes there, not to 205 as read with the
// stay, where it would be billed to 205's guest.
TEST_P(RoomCommandsTest, BuyOutBooksToTheGroupTheTagWasSplitIntoWhileItWaitedForIt)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    open("K0");
    fdm->Run("UPDATE Sph SET Deskstatus = 1, Deskzsp = '205' WHERE Deskcode IN ('101', '205')");
    fdm->Run("UPDATE TLbxf SET xfhb = '205' WHERE fth = '101'");
    // Signals between the threads: holding says that the desk has the group locked, split lets it
    // go on. The desk waits inside its transaction, so the lock lasts until the split is
    // committed.
    std::atomic<bool> holding{false}, split{false};
    StationThread desk(exeDir(), [&](TFdm& other) {
        other.Transaction([&] {
            LockTagGroup(other, "205");
            holding = true;
            WaitFor(split);
            other.Run("UPDATE Sph SET Deskzsp = '101' WHERE Deskcode = '101'");
            other.Run("UPDATE TLbxf SET xfhb = '101' WHERE fth = '101'");
        });
    });
    ASSERT_TRUE(WaitFor(holding));
    RoomCommandResult result;
    // Started only once the lock is held, so the buy-out has to run into it.
    StationThread cashier(exeDir(), [&](TFdm& own) { result = BuyOutRoom(own, "002", "101"); });
    const bool waited = IsWaitingForALock(*fdm, cashier.backendPid());
    // Set before waited is asserted, because a return at that point would leave the desk thread
    // waiting. The assertions follow the joins for the same reason: both threads use local
    // variables of this test.
    split = true;
    desk.join();
    cashier.join();
    ASSERT_TRUE(waited);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(modesOn("101"), (QStringList{"JBSC/001", "MD/002"}));
    QStringList groups;
    QSqlQuery q = fdm->Run("SELECT DISTINCT xfhb FROM TLbxf WHERE fth = '101'");
    while (q.next()) groups << q.value(0).toString().trimmed();
    EXPECT_EQ(groups, QStringList{"101"});
}

// Checking out moves the stay from the open table to BFXf and clears the room, but the tag stays
// in use with its lines, since nothing has been paid.
TEST_P(RoomCommandsTest, CheckOutMovesTheStayAndLeavesTheTag)
{
    EXPECT_EQ(CheckOutRefusal(*fdm, "999"), "999不存在！");
    EXPECT_EQ(CheckOutRefusal(*fdm, "101"), "该房间还没有开房,不需要退房！");
    // The clock is held so that the closing time in BFJz can be compared for equality with now.
    const HeldClock held(fdm->ServerNow());
    const QDateTime now = fdm->ServerNow();
    for (int dirty : {0, 1}) {
        SCOPED_TRACE(dirty);
        // Emptied on each pass, so the closed stay read below is the one from this pass and a
        // single row is left for the last check.
        fdm->Run("DELETE FROM BFXf");
        fdm->Run("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '101'");
        fdm->Run("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode = '101'");
        fdm->Run("DELETE FROM TLbxf");
        open("K0");
        const int lines = linesOn("101").size();
        const QString stayId = stayOf("101").value("BFid").toString();
        EXPECT_TRUE(CheckOutRefusal(*fdm, "101").isEmpty());
        const RoomCommandResult result = CheckOutRoomWithoutSettling(*fdm, "001", "101", dirty);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(stayOf("101").isEmpty());
        QSqlQuery closed = fdm->Run("SELECT BFid, BFzdh, BFJz FROM BFXf WHERE BFbm = '101'");
        ASSERT_TRUE(closed.next());
        EXPECT_EQ(closed.value(0).toString(), stayId);
        EXPECT_EQ(closed.value(1).toString(), "");
        EXPECT_EQ(dateTimeFromSql(closed.value(2)), now) << "the server's time";
        const QSqlRecord room = roomRow("101");
        EXPECT_EQ(room.value("BF_Status").toInt(), dirty ? 5 : 0);
        EXPECT_EQ(room.value("bf_mc").toString(), "");
        EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 1);
        EXPECT_EQ(linesOn("101").size(), lines);
        // The log is not cleared between the passes, so the first expects 1 entry and the second 1
        // + 1 = 2. The refused repeat below must not add another.
        EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = ?", {QStringLiteral("退房 101")}).toInt(), 1 + dirty);
        // A second till that chose the room before the first checked it out is told why.
        const RoomCommandResult again = CheckOutRoomWithoutSettling(*fdm, "001", "101", dirty);
        EXPECT_FALSE(again.ok);
        EXPECT_EQ(again.message, "该房间还没有开房,不需要退房！");
        EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = ?", {QStringLiteral("退房 101")}).toInt(), 1 + dirty);
    }
    // Occupied by hand, without a stay: nothing changes.
    const RoomCommandResult failed = CheckOutRoomWithoutSettling(*fdm, "001", "301", 0);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "操作失败！");
    EXPECT_EQ(roomRow("301").value("BF_Status").toInt(), 1);
    EXPECT_EQ(count("BFXf"), 1);
}

}  // namespace
