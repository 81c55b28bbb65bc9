/*
 * Moves an open stay from room 101 to another room and reads the tables back to see what moved,
 * what was billed anew and what stayed. The shared set-up opens the room, and change() builds a
 * request that each test adjusts before calling ChangeRoom. A move within a type keeps the stay's
 * clocks and charges, while a move to another type deletes the room charges and bills again from
 * the tag's start time. Further tests cover refused moves, refunds, deposits, a competing station
 * and lines that another guest left on the same rooms.
 */
#include "../RoomFixture.h"
#include "rooms/RoomChange.h"
#include "rooms/RoomDeposits.h"
#include "support/StationThread.h"
#include <QSqlQuery>

namespace {

// Besides the room fixture: type T2 豪华间 with rooms 601 (scheme S3) and 602 (K1), free room
// 102 of type T1, scheme S5 (stage kind 5) and a room 101 opened with K0 by its tag, whose
// group holds tag A01 with a line of its own and whose tag 101 carries a bath-fee line.
class RoomChangeTest : public RoomTest {
protected:
    // The base set-up must run first, because the opening below needs its tables, station and
    // tags. A skip or fatal failure inside it ends only that function, so the state is tested
    // before any row is added.
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run("UPDATE xtcs SET Bitvalue = 0 WHERE code = 'KFHZ'");  // rooms of different types may be changed
        fdm->Run("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Jf) VALUES ('T2', ?, 'K1')", {QStringLiteral("豪华间")});
        for (const auto& [room, type, scheme] : {std::tuple{"102", "T1", "K0"}, std::tuple{"601", "T2", "S3"},
                                                 std::tuple{"602", "T2", "K1"}})
            fdm->Run("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status, BF_Fee) VALUES (?, ?, '01', 0, ?)",
                     {QString::fromLatin1(room), QString::fromLatin1(type), QString::fromLatin1(scheme)});
        // The first period of S5 is jbtime 2, which agrees with the kind 5 case of the type
        // change: its clocks are expected at the issue time plus 2 * 3600 seconds.
        fdm->Run("INSERT INTO Time_Fee (Time_code, FeeBZ, Jbbm, zj_bm, Mdbm, jbtime, zj_time, Mdtime, jbmd) "
                 "VALUES ('S5', 5, 'JB01', 'ZJ01', 'MD01', 2, 4, 8, 0)");
        RoomOpeningRequest r = request({"101:101", "A01"});
        r.remark = QStringLiteral("靠窗");
        ASSERT_TRUE(OpenRoomWithTags(*fdm, station, r).ok);
        // Issued an hour ago, so the re-billed period can be told from the change's time.
        issued = fdm->ServerNow().addSecs(-3600);
        // Only the Deskstart of the two tags is set back; the stay and the room row keep the times
        // of the opening. A clock found at issued plus some hours has therefore been counted from
        // the tag's start and not from the stay.
        fdm->Run("UPDATE Sph SET Deskstart = ? WHERE Deskcode IN ('101', 'A01')", {issued});
        // Time_fee 6 keeps this line apart from the room charges, which the tests recognise by 1
        // or 2. It names room 101 and carries the * mark as they do, so a deletion by room or mark
        // alone would take it too.
        fdm->Run("INSERT INTO TLbxf (Pkid, fth, xfhb, xmbm, Time_mode, Time_fee, Time_fs, zdsp, Bfbh, Users) "
                 "VALUES ('B1', '101', '101', 'MP01', 'SPYZ', 6, 'MP', '*', '101', ?)",
                 {QStringLiteral("系统")});
    }
    // Describes a move out of room 101 with every option box left at its default. A test that
    // moves the stay out of another room has to overwrite oldRoom itself.
    RoomChangeRequest change(const char* newRoom, const char* newTag, const char* scheme = "K0") const
    {
        RoomChangeRequest r;
        r.oldRoom = QStringLiteral("101");
        r.newRoom = QString::fromUtf8(newRoom);
        r.newTag = QString::fromUtf8(newTag);
        r.scheme = QString::fromUtf8(scheme);
        // A reason of blanks counts as none: the log text expected by the same-type test ends
        // directly after the reason's label.
        r.reason = QStringLiteral("    ");
        return r;
    }
    QDateTime at(const QSqlRecord& r, const char* column) const { return dateTimeFromSql(r.value(QLatin1String(column))); }
    // Gives one string per line, made of id, tag and zdsp, in id order so that two snapshots
    // compare directly. A line that leaves the room, changes tag or loses its mark alters the
    // list; a changed amount does not.
    QStringList linesOfRoom(const QString& room) const
    {
        QStringList lines;
        QSqlQuery q = fdm->Run("SELECT Pkid, fth, zdsp FROM TLbxf WHERE Bfbh = ? ORDER BY Pkid", {room});
        while (q.next()) lines << q.value(0).toString() + u':' + q.value(1).toString() + u':' + q.value(2).toString();
        return lines;
    }
    // The start time written to tags 101 and A01, one hour before the server's time at set-up.
    // Tests compare it exactly, so it is kept here and not computed again.
    QDateTime issued;
};
DB_TEST_SUITE(RoomChangeTest);

// The cases share one database state and nothing is reset between them, so each relies on the
// earlier refusals having left the room, tag and stay as they were.
TEST_P(RoomChangeTest, RefusalsChangeNothing)
{
    // tip is the expected value of the result's flag of that name. Blank input and the failed
    // stage booking leave it false, while refusals that rest on the state of a room or tag set it.
    struct Case { const char* name; RoomChangeRequest request; const char* message; bool tip; };
    RoomChangeRequest notOpen = change("102", "101");
    notOpen.oldRoom = QStringLiteral("205");
    RoomChangeRequest stageWithoutItem = change("601", "101", "S4");
    stageWithoutItem.stage2 = true;
    const Case cases[] = {
        {"no new room", change(" ", "101"), "新房间号不能为空！", false},
        {"no new tag", change("102", " "), "新手牌号不能为空！", false},
        {"old room not open", notOpen, "此操作不能进行！", true},
        {"new room missing", change("999", "101"), "新房间号不存在！", true},
        {"new room dirty", change("205", "101"), "新房间已经被占用，不能进行此操作！", true},
        {"old room again", change("101", "101"), "新房间已经被占用，不能进行此操作！", true},
        {"new tag missing", change("102", "ZZZ"), "新手牌号不存在！", true},
        {"new tag in use", change("102", "G1"), "新手牌号已经被占用，不能进行此操作！", true},
        {"stage without item", stageWithoutItem, "操作失败！", false},
    };
    // Both snapshots are taken before the first call and compared after the last, so a number used
    // up or a line altered by one of the refused changes shows at the end.
    const QString series = seriesCode();
    const QStringList lines = linesOfRoom("101");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoomChangeResult result = ChangeRoom(*fdm, "001", 1, c.request);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.tip, c.tip);
    }
    // With the setting at 1 the move from 101 (T1) to 602 (T2) is refused, although the
    // type-change test makes the same move while the setting is 0.
    fdm->Run("UPDATE xtcs SET Bitvalue = 1 WHERE code = 'KFHZ'");
    const RoomChangeResult kfhz = ChangeRoom(*fdm, "001", 1, change("602", "101", "K1"));
    EXPECT_EQ(kfhz.message, "不同类客房不能更换,如有疑问请联系管理员！");
    EXPECT_EQ(stayOf("101").value("BFbm").toString(), "101");
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 1);
    EXPECT_EQ(roomRow("102").value("BF_Status").toInt(), 0);
    EXPECT_EQ(linesOfRoom("101"), lines);
    EXPECT_EQ(seriesCode(), series);
}

// Within one type nothing is billed again: the line count, the stay's id and its four clocks must
// come through unchanged, and only room names, marks and the log differ.
TEST_P(RoomChangeTest, SameTypeKeepsClocksAndLinesFollowTheStay)
{
    // The stay and the old room are read before the change, since afterwards the stay is found
    // under 102 and the row of 101 has been cleared.
    const QSqlRecord before = stayOf("101");
    const QSqlRecord oldRoom = roomRow("101");
    const int lines = lineCount();
    RoomChangeRequest r = change("102", "101");
    r.leaveDirty = true;
    const RoomChangeResult result = ChangeRoom(*fdm, "001", 0, r);  // the dirty box needs the setting
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(lineCount(), lines);
    const QSqlRecord stay = stayOf("102");
    EXPECT_EQ(stay.value("BFid"), before.value("BFid"));
    EXPECT_EQ(stay.value("zrbfh").toString(), "101");
    EXPECT_EQ(stay.value("ZrRemark").toString(), "客房,手牌101,101为102");
    for (const char* clock : {"Jssj", "Fr_sj", "FrTsj", "Kfsdsj"}) EXPECT_EQ(at(stay, clock), at(before, clock)) << clock;
    const QSqlRecord room = roomRow("102");
    EXPECT_EQ(room.value("BF_Status").toInt(), 1);
    EXPECT_EQ(room.value("bf_mc").toString(), "101");
    EXPECT_EQ(room.value("Bf_Remark").toString(), "靠窗");
    EXPECT_EQ(at(room, "BF_Start"), at(oldRoom, "BF_Start"));
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 0);
    EXPECT_EQ(roomRow("101").value("bf_mc").toString(), "");
    EXPECT_TRUE(linesOfRoom("101").isEmpty());
    // The timed room charge keeps its mark; the other lines name the old tag; A01's stays off the room.
    for (const ConsumptionLine& l : linesOn("101")) {
        EXPECT_EQ(l.Bfbh, "102") << l.Pkid.toStdString();
        EXPECT_EQ(l.zdsp, l.Time_mode == "JBSC" ? QStringLiteral("*") : QStringLiteral("101")) << l.Pkid.toStdString();
    }
    // The lines of A01 had no room before the move and must not gain one, yet their zdsp names
    // 101, the tag that the stay is on.
    for (const ConsumptionLine& l : linesOn("A01")) {
        EXPECT_EQ(l.Bfbh, "");
        EXPECT_EQ(l.zdsp, "101");
    }
    // The count must be exactly 1. The text names the old tag, the old and new room and the new
    // tag, which is 101 again because the tag was kept.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = ? AND xtrz_lb = 'SCXG'",
                          {QStringLiteral("更换客房,手牌101,101为102,101;原因:")})
                  .toInt(),
              1);

    // With the dirty-room setting on, the box leaves the old room dirty.
    RoomChangeRequest back = change("101", "101");
    // change() presets room 101 as the old room, but the stay is in 102 by now.
    back.oldRoom = QStringLiteral("102");
    back.leaveDirty = true;
    ASSERT_TRUE(ChangeRoom(*fdm, "001", 1, back).ok);
    EXPECT_EQ(roomRow("102").value("BF_Status").toInt(), 5);
}

// When the tag changes, the new one inherits the start time and the other details of the old tag
// and becomes the head of the group. A01 is pointed at it, and the old tag becomes free again as a
// group of its own.
TEST_P(RoomChangeTest, NewTagTakesTheOldTagsPlaceAndTheGroupsLines)
{
    // Read first, because the change clears this row when it frees the tag.
    const QSqlRecord oldTag = tagRow("101");
    const RoomChangeResult result = ChangeRoom(*fdm, "001", 0, change("102", "A02"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QSqlRecord tag = tagRow("A02");
    EXPECT_EQ(tag.value("Deskstatus").toInt(), 1);
    EXPECT_EQ(tag.value("Deskzsp").toString(), "A02");
    // The start is the old tag's time of an hour ago and not the moment of the change, so time
    // already spent still counts.
    EXPECT_EQ(at(tag, "Deskstart"), issued);
    EXPECT_EQ(at(tag, "yzsj"), at(oldTag, "yzsj"));
    EXPECT_EQ(tag.value("ktr").toString(), oldTag.value("ktr").toString());
    EXPECT_EQ(tagRow("A01").value("Deskzsp").toString(), "A02");
    const QSqlRecord freed = tagRow("101");
    EXPECT_EQ(freed.value("Deskstatus").toInt(), 0);
    EXPECT_EQ(freed.value("Deskzsp").toString(), "101");
    EXPECT_TRUE(freed.value("Deskstart").isNull());
    EXPECT_TRUE(linesOn("101").isEmpty());
    EXPECT_TRUE(linesOn("A01").isEmpty());  // every line of the group is booked on the new tag
    for (const ConsumptionLine& l : linesOn("A02")) EXPECT_EQ(l.xfhb, "A02");
    const QSqlRecord stay = stayOf("102");
    EXPECT_EQ(stay.value("Bfsph").toString(), "A02");
    EXPECT_EQ(stay.value("Zrsph").toString(), "101");
    EXPECT_EQ(roomRow("102").value("bf_mc").toString(), "A02");
}

// Each case moves the stay to a T2 room, checks the one charge booked for the first period, or
// none, and moves it back. In the bought-out K0 case the charge is MD01 with Time_fee 2, and the
// clocks stand 12 hours after the issue time.
TEST_P(RoomChangeTest, TypeChangeRebillsFromTheIssueTime)
{
    struct Case {
        const char* name;
        const char* room;
        const char* scheme;
        bool buyOut, stage1, stage2;
        const char *item, *mode, *user;  // item empty: no line
        // fee is the Time_fee of the booked line and hours the distance of the clocks from the
        // issue time. stay is the value expected in both BFmd and KFmd, and stage the one in
        // kfsdsc.
        int fee, hours, stay, stage;
    };
    const Case cases[] = {
        {"kind 0", "601", "K0", false, false, false, "JB01", "JBSC", "001", 1, 3, 0, 0},
        {"kind 0 bought out", "601", "K0", true, false, false, "MD01", "MD", "001", 2, 12, 1, 0},
        {"kind 1", "602", "K1", false, false, false, "", "", "", 0, 0, 0, 0},
        {"stage 2", "601", "S3", false, false, true, "ZJ01", "JBSC", "系统", 1, 6, 0, 2},
        {"kind 5", "601", "S5", false, true, false, "JB01", "JBSC", "系统", 1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomChangeRequest r = change(c.room, "101", c.scheme);
        r.buyOut = c.buyOut;
        r.stage1 = c.stage1;
        r.stage2 = c.stage2;
        const RoomChangeResult result = ChangeRoom(*fdm, "001", 0, r);
        ASSERT_TRUE(result.ok) << result.error.toStdString() << result.message.toStdString();

        QStringList charges;
        ConsumptionLine booked;
        for (const ConsumptionLine& l : linesOn("101")) {
            // The bath-fee line has Time_fee 6 and is passed over here. What remains is the room
            // charges, so a charge left from the room before would show up as a second entry in
            // the list.
            if (l.Time_fee == 1 || l.Time_fee == 2) {
                charges << l.xmbm;
                booked = l;
            }
        }
        EXPECT_EQ(charges, *c.item ? QStringList{QString::fromUtf8(c.item)} : QStringList());
        if (*c.item) {
            EXPECT_EQ(booked.Time_mode, c.mode);
            EXPECT_EQ(booked.Users, QString::fromUtf8(c.user));
            EXPECT_EQ(booked.Time_fee, c.fee);
            EXPECT_EQ(booked.Time_fs, c.scheme);
            EXPECT_EQ(booked.xfsj, issued);
            EXPECT_EQ(booked.zdsp, "*");
            EXPECT_EQ(booked.Bfbh, QString::fromUtf8(c.room));
        }
        // The tag's bath-fee line survives and follows the stay.
        EXPECT_EQ(fdm->Scalar("SELECT Bfbh FROM TLbxf WHERE Pkid = 'B1'").toString(), c.room);
        const QSqlRecord stay = stayOf(c.room);
        // Where no line is booked, as with kind 1, hours is 0 and the three clocks stand at the
        // issue time itself.
        for (const char* clock : {"Jssj", "Fr_sj", "FrTsj"}) EXPECT_EQ(at(stay, clock), issued.addSecs(c.hours * 3600)) << clock;
        EXPECT_EQ(at(stay, "Kfsdsj"), at(stay, "KFsj"));
        EXPECT_EQ(stay.value("BFmd").toInt(), c.stay);
        EXPECT_EQ(stay.value("KFmd").toInt(), c.stay);
        EXPECT_EQ(stay.value("kfsdsc").toInt(), c.stage);

        // Back to 101 of the first type for the next case.
        RoomChangeRequest back = change("101", "101", "K1");
        back.oldRoom = QString::fromUtf8(c.room);
        ASSERT_TRUE(ChangeRoom(*fdm, "001", 0, back).ok);
    }
}

// A change to another type deletes the stay's room charges: a refund of one goes with it when
// it is open in the group; one settled, or open on another guest's tag, refuses the change.
TEST_P(RoomChangeTest, ARoomChargesRefundGoesWithItOrRefusesTheChange)
{
    ConsumptionLine charge;
    for (const ConsumptionLine& l : linesOn("101"))
        if (l.Time_fee == 1 && l.Bfbh == "101") charge = l;
    ASSERT_FALSE(charge.Pkid.isEmpty());
    struct Case { const char* name; const char* table; const char* refundTag; QStringView refusal; };
    const Case cases[] = {
        {"settled", "lbxf", "G1", ChangeRefundSettledText},
        {"open on another guest's tag", "TLbxf", "G1", ChangeRefundElsewhereText},
        {"open in the group", "TLbxf", "A01", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the refund of the case before from both tables. A settled one left in lbxf would
        // have the later cases refused for the wrong reason.
        fdm->Run("DELETE FROM lbxf");
        fdm->Run("DELETE FROM TLbxf WHERE Pkid LIKE '%T'");
        ConsumptionLine refund = charge;
        // A refund carries the id of its charge with T added. Room, Time_fee and scheme are
        // cleared below, so the line is not itself a room charge of the stay and can be reached
        // only through its charge.
        refund.Pkid = charge.Pkid.trimmed() + "T";
        refund.fth = refund.xfhb = QString::fromLatin1(c.refundTag);
        refund.Bfbh.clear();
        refund.Time_fee.reset();
        refund.Time_fs.clear();
        // Quantity and amount are negated by subtracting from zero, with a missing value taken as
        // zero: a charge of 1 at 50.00 would give -1 and -50.00.
        refund.xssl = Quantity() - charge.xssl.value_or(Quantity());
        refund.xfje = Money() - charge.xfje.value_or(Money());
        if (QString(c.table) == "lbxf") refund.JZdh = "2612130001";
        InsertConsumptionLine(*fdm, refund, QString::fromLatin1(c.table));
        const QStringList before = linesOfRoom("101");

        const RoomChangeResult r = ChangeRoom(*fdm, "001", 0, change("601", "101"));
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
            EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE Pkid IN (?, ?)", {charge.Pkid, refund.Pkid}).toInt(), 0);
            EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE xfje < 0").toInt(), 0) << "no refund without its charge";
            EXPECT_EQ(linesOfRoom("601").size(), before.size()) << "the charge's place is taken by the first period";
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.tip);
            EXPECT_EQ(r.message, c.refusal.toString());
            EXPECT_EQ(linesOfRoom("101"), before);
            // The comparison on the right yields 1 for a refund in TLbxf, which must still be
            // there after the refusal, and 0 for the settled one, which was never in that table.
            EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE Pkid = ?", {refund.Pkid}).toInt(), QString(c.table) == "TLbxf");
            EXPECT_EQ(roomRow("601").value("BF_Status").toInt(), 0);
        }
    }
}

TEST_P(RoomChangeTest, NewRoomTakenByAnotherStationMeanwhileIsRefused)
{
    RoomChangeResult second;
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        // The request reads tag:room, so this opens room 102 on tag 205, as the stay checked below
        // confirms.
        ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"205:102"})).ok);
    }, [&](TFdm& other) {
        // The room was free when the test began, so this refusal can only come from seeing the
        // other station's opening. The stay must then still be in 101, with that room occupied.
        second = ChangeRoom(other, "002", 0, change("102", "101"));
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, "新房间已经被占用，不能进行此操作！");
    EXPECT_EQ(stayOf("101").value("BFbm").toString(), "101");
    EXPECT_EQ(stayOf("102").value("Bfsph").toString(), "205");
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 1);
}

}  // namespace

namespace {

// Another guest, the group G1, checked out of rooms 101 and 601 without settling: his room
// charges and a drink still carry those rooms.
class RoomChangeOtherGuestTest : public RoomChangeTest {
protected:
    void SetUp() override
    {
        RoomChangeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Two hours before the tags were issued, so these lines are older than anything of the
        // stay that moves.
        const QDateTime earlier = issued.addSecs(-7200);
        // O1 and O2 look like the stay's own room charges: same rooms, Time_fee 1 and the * mark.
        // O3 has Time_fee 0 and no mode. A change that chose lines by room without regard to tag
        // or group would catch them.
        for (const auto& [id, tag, room, fee, scheme] :
             {std::tuple{"O1", "G1", "101", 1, "K0"}, std::tuple{"O2", "G2", "601", 1, "S3"},
              std::tuple{"O3", "G2", "601", 0, ""}})
            fdm->Run("INSERT INTO TLbxf (Pkid, fth, xfhb, xmbm, xfje, Time_fee, Time_fs, Time_mode, zdsp, Bfbh, xfsj) "
                     "VALUES (?, ?, 'G1', 'MD01', 200, ?, ?, ?, '*', ?, ?)",
                     {QString::fromLatin1(id), QString::fromLatin1(tag), fee, QString::fromLatin1(scheme),
                      fee ? QStringLiteral("JBSC") : QString(), QString::fromLatin1(room), earlier});
    }
    // Every column that a change could touch, of G1's lines.
    QStringList otherGuestsLines() const
    {
        QStringList rows;
        // Selected by group, so a line booked over to another group drops out of the list and
        // makes the comparison fail.
        QSqlQuery q = fdm->Run("SELECT Pkid, fth, xfhb, zdsp, Bfbh FROM TLbxf WHERE xfhb = 'G1' ORDER BY Pkid");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString()}
                        .join(u':');
        return rows;
    }
};
DB_TEST_SUITE(RoomChangeOtherGuestTest);

TEST_P(RoomChangeOtherGuestTest, OnlyTheMovingGroupsLinesMoveOrGo)
{
    const QStringList before = otherGuestsLines();
    // Without this check an empty list would equal an empty list, and the test would pass without
    // any lines to protect.
    ASSERT_EQ(before.size(), 3);
    struct Case { const char* name; const char* room; const char* tag; };
    // The new tag comes last because the way back keeps it: after that case the stay is in 101 on
    // A02, while the cases before it start from tag 101.
    for (const Case& c : {Case{"same type", "102", "101"}, Case{"other type", "601", "101"},
                          Case{"other type, new tag", "601", "A02"}}) {
        SCOPED_TRACE(c.name);
        const QString movedTag = QString::fromUtf8(c.tag);
        ASSERT_TRUE(ChangeRoom(*fdm, "001", 0, change(c.room, c.tag)).ok);
        EXPECT_EQ(otherGuestsLines(), before);
        // Counts lines of the moved tag that still name some other room. An empty room is allowed,
        // since lines taken over from A01 belong to the tag and not to a room.
        EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE fth = ? AND Bfbh NOT IN (?, '')",
                              {movedTag, QString::fromUtf8(c.room)})
                      .toInt(),
                  0);
        RoomChangeRequest back = change("101", c.tag, "K0");
        back.oldRoom = QString::fromUtf8(c.room);
        ASSERT_TRUE(ChangeRoom(*fdm, "001", 0, back).ok);
        EXPECT_EQ(otherGuestsLines(), before);
    }
}

// A deposit must follow both the tag and the room of its stay. D9 names the same room 101 but
// belongs to tag G1, so it has to stay put in both directions.
TEST_P(RoomChangeOtherGuestTest, OpenDepositsFollowTheStaysTagAndRoom)
{
    const DepositResult own = TakeDeposit(*fdm, "001", "S01", {"101", "101", "现金", "500", ""});
    ASSERT_TRUE(own.ok) << own.error.toStdString() << own.message.toStdString();
    fdm->Run("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh, Yfk_KFH) VALUES ('D9', 'G1', 100, '*', '101')");
    // Returns tag@room, or an empty string when the deposit is gone, so a deleted row fails the
    // comparison as well.
    const auto deposit = [this](const QString& id) {
        QSqlQuery q = fdm->Run("SELECT Yfk_Sph, Yfk_KFH FROM BFYfk WHERE Yfk_id = ?", {id});
        return q.next() ? q.value(0).toString() + u'@' + q.value(1).toString() : QString();
    };

    ASSERT_TRUE(ChangeRoom(*fdm, "001", 0, change("102", "A02")).ok);
    EXPECT_EQ(deposit(own.id), "A02@102");
    EXPECT_EQ(deposit("D9"), "G1@101");
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM BFYfk WHERE Yfk_Sph = '101'").toInt(), 0);

    // Only the room goes back and the tag remains A02, so the deposit ends at A02@101 and not
    // where it began.
    RoomChangeRequest back = change("101", "A02");
    back.oldRoom = QStringLiteral("102");
    ASSERT_TRUE(ChangeRoom(*fdm, "001", 0, back).ok);
    EXPECT_EQ(deposit(own.id), "A02@101");
    EXPECT_EQ(deposit("D9"), "G1@101");
}

}  // namespace

namespace {

// A tag can hold several rooms. Replacing it while only one of them moves is refused, whereas
// moving that room and keeping the tag is allowed and leaves room 205 with its stay and its one
// line.
TEST_P(RoomChangeTest, TagHoldingAnotherRoomIsNotReplaced)
{
    ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"101:205"})).ok);
    const RoomChangeResult refused = ChangeRoom(*fdm, "001", 0, change("102", "A02"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "原手牌还有其他客房,不能更换手牌！");
    EXPECT_EQ(tagRow("A02").value("Deskstatus").toInt(), 0);
    EXPECT_EQ(roomRow("102").value("BF_Status").toInt(), 0);
    ASSERT_TRUE(ChangeRoom(*fdm, "001", 0, change("102", "101")).ok);
    EXPECT_EQ(stayOf("205").value("Bfsph").toString(), "101");
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM TLbxf WHERE fth = '101' AND Bfbh = '205'").toInt(), 1);
}

}  // namespace
