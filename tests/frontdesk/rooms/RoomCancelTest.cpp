/*
 * Checks that cancelling a room's opening undoes it across the room, the stay, the tags and their
 * lines, without touching what belongs to other guests or earlier stays. Most tests open a room
 * with open(), arrange a complication, call CancelRoomOpening() and read the tables back. A
 * refused or failed cancel must leave the opening as it was. The tests under RoomStateTest use the
 * same fixture for setting a room's state by hand and for adding tags to a room's group.
 */
#include "../RoomFixture.h"
#include "rooms/RoomCancel.h"
#include "rooms/RoomCheckOut.h"
#include "rooms/RoomDeposits.h"
#include "rooms/RoomStateChange.h"
#include "support/HeldClock.h"
#include <QSqlQuery>

namespace {

class RoomCancelTest : public RoomTest {
protected:
    // A row such as 205:101 opens room 101 on tag 205, and a row without a colon adds that tag to
    // the group. The ASSERT leaves just this helper, so the calling test goes on after a failed
    // opening.
    void open(const QStringList& rows)
    {
        const RoomOpeningResult r = OpenRoomWithTags(*fdm, station, request(rows));
        ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
    }
    // Moves the room's opening time so many seconds before the server time.
    void openedSecondsAgo(const QString& room, int seconds)
    {
        // Counts back from the server's time and not the local one, so a difference between the
        // two clocks cannot shift a case across the time limit.
        fdm->Run("UPDATE BFH SET BF_Start = ? WHERE BF_bm = ?", {fdm->ServerNow().addSecs(-seconds), room});
    }
};
DB_TEST_SUITE(RoomCancelTest);

TEST_P(RoomCancelTest, CancelUndoesTheOpeningAndHandsTheGroupToTheFirstOtherTag)
{
    // The members are given as A02 and then A01, yet the group must pass to A01: the first tag by
    // code counts, not the first one listed.
    open({"101:101", "A02", "A01"});
    ASSERT_EQ(linesOn("A01").size(), 3);
    // Read before the cancel, which empties BF_Czy on the room. The cancel record below must still
    // name this operator.
    const QString openedBy = roomRow("101").value("BF_Czy").toString();
    const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "101", "  客人改主意  ");
    ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();

    const QSqlRecord room = roomRow("101");
    EXPECT_EQ(room.value("BF_Status").toInt(), 0);
    EXPECT_TRUE(room.value("BF_Start").isNull());
    EXPECT_EQ(room.value("bf_mc").toString(), "");
    EXPECT_EQ(room.value("BF_Czy").toString(), "");
    EXPECT_EQ(count("TBFXf"), 0);
    EXPECT_EQ(count("BFXf"), 0);  // a cancelled stay is no checked-out stay
    EXPECT_TRUE(linesOn("101").isEmpty());
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 0);
    // The freed tag leads itself again, so it no longer belongs to any group.
    EXPECT_EQ(tagRow("101").value("Deskzsp").toString(), "101");
    EXPECT_EQ(tagRow("101").value("Deskusing").toString(), "空闲");
    for (const char* tag : {"A01", "A02"}) {
        EXPECT_EQ(tagRow(tag).value("Deskstatus").toInt(), 1) << tag;
        EXPECT_EQ(tagRow(tag).value("Deskzsp").toString(), "A01") << tag;
        // The lines carry the group's main tag as well, so they have to move to A01 together with
        // the tags.
        for (const ConsumptionLine& l : linesOn(tag)) EXPECT_EQ(l.xfhb, "A01") << tag;
    }
    EXPECT_EQ(linesOn("A02").size(), 3);

    QSqlQuery c = fdm->Run("SELECT KHbm, Qxyy, QxUser, KFczy, Kfsph, KFsj FROM KF_Cance");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString(), "101");
    // The record keeps the reason as it was typed, blanks included, while the log entry checked at
    // the end has it trimmed.
    EXPECT_EQ(c.value(1).toString(), "  客人改主意  ");
    EXPECT_EQ(c.value(2).toString(), "001");
    EXPECT_EQ(c.value(3).toString(), openedBy);
    EXPECT_EQ(c.value(4).toString(), "101");
    EXPECT_TRUE(c.value(5).isValid() && !c.value(5).isNull());
    // One cancel writes exactly one record.
    EXPECT_FALSE(c.next());
    EXPECT_EQ(fdm->Scalar("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'SCXG'").toString(), "取消客房 101;原因:客人改主意");
}

// A member the back office stopped (as an old site may hold it) is never handed the group: the
// first other tag is, and the stopped one is left alone.
TEST_P(RoomCancelTest, CancelNeverHandsTheGroupToAStoppedTag)
{
    open({"101:101", "A02", "A01"});
    // Takes away the lines the opening put on A01, so the stopped tag enters the cancel with none
    // of its own.
    fdm->Run("DELETE FROM TLbxf WHERE fth = 'A01'");
    fdm->Run("UPDATE Sph SET Deskstatus = 4, Deskusing = ? WHERE Deskcode = 'A01'", {QStringLiteral("停用")});
    const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "101", "x");
    ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
    EXPECT_EQ(tagRow("A01").value("Deskstatus").toInt(), 4);
    EXPECT_EQ(tagRow("A01").value("Deskusing").toString(), "停用");
    // A01 comes first by code but is stopped, so it leaves the group on its own and A02 becomes
    // the main tag.
    EXPECT_EQ(tagRow("A01").value("Deskzsp").toString(), "A01");
    EXPECT_EQ(tagRow("A02").value("Deskzsp").toString(), "A02");
    for (const ConsumptionLine& l : linesOn("A02")) EXPECT_EQ(l.xfhb, "A02");
}

TEST_P(RoomCancelTest, CancelFreesTheStaysOwnTagAndKeepsOtherGuestsLines)
{
    // The stay is held by tag 205 (its tag was changed); tag 101 belongs to another guest now,
    // and G1 still owes a line of an earlier stay of room 101.
    open({"205:101"});
    fdm->Run("UPDATE Sph SET Deskstatus = 1, Deskzsp = '101', Deskusing = ? WHERE Deskcode = '101'", {QStringLiteral("占用")});
    // X1 sits on tag 101, which has the same number as the room, but it belongs to no stay.
    // Removing lines by that tag number would take it wrongly.
    fdm->Run("INSERT INTO TLbxf (Pkid, fth, xfhb, Bfbh) VALUES ('X1', '101', '101', '')");
    // X2 names room 101 but lies on tag G1, so removing lines by the room number alone would take
    // it wrongly.
    fdm->Run("INSERT INTO TLbxf (Pkid, fth, xfhb, Bfbh) VALUES ('X2', 'G1', 'G1', '101')");
    const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "101", "错开");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(tagRow("205").value("Deskstatus").toInt(), 0);
    EXPECT_TRUE(linesOn("205").isEmpty());
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 1);
    EXPECT_EQ(linesOn("101").size(), 1);
    EXPECT_EQ(linesOn("G1").size(), 1);
    // The record names the tag that held the stay, 205, and not the tag that shares its number
    // with the room.
    EXPECT_EQ(fdm->Scalar("SELECT Kfsph FROM KF_Cance").toString(), "205");
}

// Runs all cases against one opening of room 101. The refusals leave it open for the next case, so
// the one case that cancels has to come last.
TEST_P(RoomCancelTest, TimeLimitAndRefusals)
{
    open({"101:101"});
    struct Case {
        const char* name;
        int limit;            // -1: no KFTF row
        int openedAgo;        // seconds
        const char* reason;
        const char* room;
        const char* message;  // empty: cancelled
        // The refusals about the room itself ask for the window to close. A missing reason or a
        // passed limit leaves it open, and so does the successful case.
        bool closes;
    };
    // With a limit of 10 minutes, or 600 seconds, 602 is past it and 597 still within. The 3
    // seconds to spare allow for the time the test itself takes. A limit of 0 counts as a limit
    // too, as an opening 2 seconds old is already refused.
    const Case cases[] = {
        {"no reason", -1, 0, "   ", "101", "请输入或选择取消开房的原因！", false},
        {"past the limit", 10, 10 * 60 + 2, "x", "101", "该房已超过10分,不能允许被取消！", false},
        {"limit 0 once opened", 0, 2, "x", "101", "该房已超过0分,不能允许被取消！", false},
        {"no room", -1, 0, "x", "  ", "请选择或输入要取消的客房号！", true},
        {"missing room", -1, 0, "x", "999", "该房间号不存在！", true},
        {"dirty room", -1, 0, "x", "205", "该房间还没有开房,不需要取消！", true},
        {"within the limit", 10, 10 * 60 - 3, "x", "101", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the limit of the previous case, so a case with -1 really runs without the row.
        fdm->Run("DELETE FROM xtcs WHERE code = 'KFTF'");
        if (c.limit >= 0) fdm->Run("INSERT INTO xtcs (code, Intvalue) VALUES ('KFTF', ?)", {c.limit});
        openedSecondsAgo("101", c.openedAgo);
        const RoomCancelResult r = CancelRoomOpening(*fdm, "001", c.room, c.reason);
        EXPECT_EQ(r.ok, QString::fromUtf8(c.message).isEmpty());
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.closeWindow, c.closes);
        // Whatever room the case named, a refusal must leave room 101 occupied.
        if (!r.ok) {
            EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 1);
        }
    }
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 0);
    // A room made occupied by hand has no stay: the cancel still frees it.
    fdm->Run("UPDATE BFH SET BF_Status = 1, bf_mc = '' WHERE BF_bm = '205'");
    // Needs no stay behind the room: the cancel succeeds and sets it back to 0.
    EXPECT_TRUE(CancelRoomOpening(*fdm, "001", "205", "x").ok);
    EXPECT_EQ(roomRow("205").value("BF_Status").toInt(), 0);
}

TEST_P(RoomCancelTest, FailedCancelRollsEverythingBack)
{
    open({"101:101", "A01"});
    // Counted before the failure, so the check below shows that the lines are neither lost nor
    // doubled.
    const int lines = lineCount();
    fdm->Run("DROP TABLE xtrz");  // the log entry, last in the change, fails
    const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "101", "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "操作失败！");
    EXPECT_FALSE(r.closeWindow);
    // By the time the log entry fails, the earlier steps of the cancel have been made. The room,
    // the stay, the cancel record, the lines and both tags must therefore read as they did before.
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 1);
    EXPECT_EQ(count("TBFXf"), 1);
    EXPECT_EQ(count("KF_Cance"), 0);
    EXPECT_EQ(lineCount(), lines);
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 1);
    EXPECT_EQ(tagRow("A01").value("Deskzsp").toString(), "101");
}

TEST_P(RoomCancelTest, OpenDepositsMustBeHandedBackBeforeTheTagIsFreed)
{
    open({"101:101"});
    // An open deposit of 500 on the tag. Until it is handed back, the cancel is refused and the
    // room, the lines and the deposit stay.
    ASSERT_TRUE(TakeDeposit(*fdm, "001", "S01", {"101", "101", "现金", "500", ""}).ok);
    const int lines = lineCount();
    const RoomCancelResult refused = CancelRoomOpening(*fdm, "001", "101", "x");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, CancelDepositsOpenText.toString());
    EXPECT_FALSE(refused.closeWindow);
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 1);
    EXPECT_EQ(lineCount(), lines);
    EXPECT_EQ(count("KF_Cance"), 0);
    EXPECT_EQ(count("BFYfk"), 1);

    // Handed back in the deposit window: the cancel goes through and the tag leaves free and clean.
    ASSERT_TRUE(TakeDeposit(*fdm, "001", "S01", {"101", "101", "现金", "-500", ""}).ok);
    const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "101", "x");
    ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
    // The 500 and the -500 add up to nothing owed, and after the cancel neither row is left on the
    // tag.
    EXPECT_EQ(count("BFYfk"), 0);
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 0);
}

TEST_P(RoomCancelTest, EarlierStaysLinesSurviveAndKeepTheTagInUse)
{
    // The guest had room 101 an hour ago and was checked out of it without settling; his tag
    // reopens the room.
    open({"101:101"});
    // Moves the first stay's lines an hour back. Both stays have the same tag and the same room
    // number, so neither can tell their lines apart.
    fdm->Run("UPDATE TLbxf SET xfsj = ?", {fdm->ServerNow().addSecs(-3600)});
    QStringList earlier;
    for (const ConsumptionLine& l : linesOn("101")) earlier << l.Pkid;
    ASSERT_FALSE(earlier.isEmpty());
    // Ends the stay but leaves its lines unpaid on the tag, which is what the later cancel must
    // not touch.
    ASSERT_TRUE(CheckOutRoomWithoutSettling(*fdm, "001", "101", 0).ok);
    open({"101:101"});
    // Makes sure the second opening added lines of its own. Without them the cancel would have
    // nothing to remove and the comparison below would prove nothing.
    ASSERT_GT(linesOn("101").size(), earlier.size());

    const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "101", "x");
    ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
    QStringList left;
    for (const ConsumptionLine& l : linesOn("101")) left << l.Pkid;
    // Compares the keys and not just the number, so a cancel that removed an old line and left a
    // new one would be noticed.
    EXPECT_EQ(left, earlier);
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 1);  // still owes them
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 0);
    EXPECT_EQ(count("TBFXf"), 0);
}

TEST_P(RoomCancelTest, TagHoldingAnotherStayStaysInUse)
{
    open({"101:101"});
    QStringList room101;
    for (const ConsumptionLine& l : linesOn("101")) room101 << l.Pkid;
    open({"101:205"});  // the same guest takes room 205 as well
    // The second opening must leave the first stay's lines marked with room 101, since that mark
    // separates the two rooms on one tag.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE fth = '101' AND Bfbh = '101'").toInt(), room101.size());

    const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "205", "x");
    ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
    // Freeing the tag along with room 205 would leave room 101 billed to a tag marked as free.
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 1);
    EXPECT_EQ(stayOf("101").value("Bfsph").toString(), "101");
    QStringList left;
    for (const ConsumptionLine& l : linesOn("101")) left << l.Pkid;
    EXPECT_EQ(left, room101);
    EXPECT_EQ(roomRow("205").value("BF_Status").toInt(), 0);

    // The room left open is still billed to a tag in use.
    ASSERT_TRUE(BuyOutRoom(*fdm, "001", "101").ok);
    EXPECT_EQ(tagRow("101").value("Deskstatus").toInt(), 1);
    // The buy-out adds a line with Time_mode MD, and it must land on the tag that still holds the
    // stay.
    EXPECT_EQ(fdm->Scalar("SELECT fth FROM TLbxf WHERE Time_mode = 'MD'").toString(), "101");
}

using RoomStateTest = RoomCancelTest;
// The fixture under a second name is a suite of its own, so it gets its own registration.
DB_TEST_SUITE(RoomStateTest);

TEST_P(RoomStateTest, StateIsSetOnlyOnRoomsNotOccupied)
{
    struct Case { const char* room; int state; const char* message; };
    // Rooms 101, 205 and 401 can be set, the last even to 1, the occupied state. Room 301 is
    // already occupied and keeps its state, whatever is asked for.
    const Case cases[] = {{"101", 4, ""}, {"205", 0, ""}, {"401", 1, ""}, {"301", 0, "该房间号正在使用！"},
                          {"999", 0, "该房间号不存在！"}, {" ", 0, "请输入房间号！"}};
    // With the clock held, the time written to BF_Start can be compared for equality. A running
    // clock could move on between the two readings.
    const HeldClock held(fdm->ServerNow());
    const QDateTime now = fdm->ServerNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const RoomStateResult r = SetRoomState(*fdm, c.room, c.state, "换床单");
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // A refused case has no new state to read, and room 999 has no row at all.
        if (!r.ok) continue;
        const QSqlRecord room = roomRow(c.room);
        EXPECT_EQ(room.value("BF_Status").toInt(), c.state);
        EXPECT_EQ(room.value("Bf_Remark").toString(), "换床单");
        EXPECT_EQ(dateTimeFromSql(room.value("BF_Start")), now) << "the server's time";
    }
    EXPECT_EQ(roomRow("301").value("BF_Status").toInt(), 1);
}

TEST_P(RoomStateTest, PromptTakesOnlyOccupiedRoomsOfTheArea)
{
    // Makes 501 occupied, so the answer no for it below can only come from its area.
    fdm->Run("UPDATE BFH SET BF_Status = 1 WHERE BF_bm = '501'");
    // Blanks around the number are ignored. Room 101 is refused because it is free, and 999
    // because it does not exist.
    EXPECT_TRUE(IsOccupiedRoomOfArea(*fdm, " 301 ", "01"));
    EXPECT_FALSE(IsOccupiedRoomOfArea(*fdm, "101", "01"));
    EXPECT_FALSE(IsOccupiedRoomOfArea(*fdm, "501", "01"));
    EXPECT_FALSE(IsOccupiedRoomOfArea(*fdm, "999", "01"));
}

TEST_P(RoomStateTest, AppendIssuesIntoTheRoomsGroupAndNamesEachFailure)
{
    open({"101:101", "A01"});
    EXPECT_EQ(RoomGroupMainTag(*fdm, "101"), "101");
    // G2 is in use and stands between two free tags. That F01 is still issued after it shows that
    // one failure does not stop the rest.
    const AppendTagsResult r = AppendTagsToGroup(*fdm, desk, "101", {"A02", "G2", "F01"});
    EXPECT_EQ(r.issued, (QStringList{"A02", "F01"}));
    EXPECT_EQ(r.failed, (QStringList{"G2：手牌正在被使用！"}));
    EXPECT_EQ(tagRow("A02").value("Deskzsp").toString(), "101");
    // The main tag 101 is not listed among the members of its own group.
    EXPECT_EQ(GroupMembersOfArea(*fdm, "101", "01"), (QStringList{"A01", "A02", "F01"}));
    // The last argument narrows the free tags to those whose code begins with B0.
    EXPECT_EQ(FreeTagsOfArea(*fdm, "01", "B0"), (QStringList{"B01"}));
}

}  // namespace

namespace {

// A refund goes with the line the cancel takes when it is open in the room's group; one
// settled, or open on another guest's tag, refuses the cancel and leaves every line as it was.
TEST_P(RoomCancelTest, NoRefundOutlivesTheLinesTheCancelTakes)
{
    // Puts A01 in the hands of another guest before the room is opened, so it stays outside the
    // group formed by 101 and A02.
    fdm->Run("UPDATE Sph SET Deskstatus = 1, Deskstart = ? WHERE Deskcode = 'A01'", {fdm->ServerNow()});
    open({"101:101", "A02"});
    const QList<ConsumptionLine> lines = linesOn("101");
    ASSERT_FALSE(lines.isEmpty());
    struct Case { const char* name; const char* table; const char* refundTag; QStringView refusal; };
    // The two refusals come first and must leave the stay open. The last case cancels it, so
    // nothing could follow.
    const Case cases[] = {
        {"settled", "lbxf", "A01", CancelRefundSettledText},
        {"open on another guest's tag", "TLbxf", "A01", CancelRefundElsewhereText},
        {"open in the group", "TLbxf", "A02", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the refund of the previous case by the T at the end of its key, so each case
        // starts with the opening's own lines.
        fdm->Run("DELETE FROM TLbxf WHERE Pkid LIKE '%T'");
        fdm->Run("DELETE FROM lbxf");
        // Builds the refund as a copy of the first line, with T added to its key and the quantity
        // and amount negated. The key is trimmed first, so that no padding ends up before the T.
        ConsumptionLine refund = lines.first();
        refund.Pkid = refund.Pkid.trimmed() + "T";
        refund.fth = QString::fromLatin1(c.refundTag);
        refund.xfhb = QString::fromLatin1(c.refundTag);
        // Without a room number the refund is tied to the stay by its key alone.
        refund.Bfbh = "";
        // An empty quantity or amount counts as zero here, so the subtraction also works on lines
        // that have none.
        refund.xssl = Quantity() - refund.xssl.value_or(Quantity());
        refund.xfje = Money() - refund.xfje.value_or(Money());
        // A settled line carries a bill number and lies in lbxf. The two open cases go into TLbxf
        // without one.
        if (QString(c.table) == "lbxf") refund.JZdh = "2612130001";
        InsertConsumptionLine(*fdm, refund, QString::fromLatin1(c.table));
        // Counted after the insert, so an open refund is included and must still be there after a
        // refusal.
        const int openLines = count("TLbxf");

        const RoomCancelResult r = CancelRoomOpening(*fdm, "001", "101", "x");
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
            // The original line and its refund go together. If the refund stayed, its negative
            // amount would remain on A02 with nothing to offset.
            EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE Pkid IN (?, ?)", {lines.first().Pkid, refund.Pkid}).toInt(), 0);
            EXPECT_FALSE(linesOn("A02").isEmpty()) << "the group's other lines stay";
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, c.refusal.toString());
            EXPECT_EQ(count("TLbxf"), openLines);
            EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 1);
            EXPECT_EQ(count("KF_Cance"), 0);
        }
    }
}

}  // namespace
