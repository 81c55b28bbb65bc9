/*
 * Opens rooms through OpenRoomWithTags and reads the outcome back from the tag, room, stay and
 * consumption line tables. An opening issues the free tags, books admission lines and a first
 * timed charge where the scheme has one, and writes a stay for each row that names a room. Line
 * and stay numbers come from one shared series, so the tests can follow the order of writing by
 * the numbers drawn. An opening is all or nothing: after a refusal or a database failure the
 * tables and the series must stand where they stood before. A request row reads "tag:room", or
 * just "tag" when no room is opened for it.
 */
#include "../RoomFixture.h"
#include "booking/LineId.h"
#include "checkout/CheckoutBill.h"
#include "support/HeldClock.h"
#include "support/StationThread.h"

namespace {

class RoomOpeningTest : public RoomTest {
protected:
    QDateTime at(const QSqlRecord& r, const char* column) const { return dateTimeFromSql(r.value(QLatin1String(column))); }
    // Lines on the tag that carry a Time_mode: the timed charges.
    QList<ConsumptionLine> chargesOn(const QString& tag) const
    {
        QList<ConsumptionLine> charges;
        for (const ConsumptionLine& l : linesOn(tag))
            if (!l.Time_mode.isEmpty()) charges << l;
        return charges;
    }
    // The caller reads seriesCode() just before the opening and passes it in. The expected state
    // is the fixture's own: no lines, no stays, two tags in use and room 101 free, so a test that
    // adds lines itself has to delete them first.
    void expectNothingWritten(const QString& seriesBefore)
    {
        EXPECT_EQ(lineCount(), 0);
        EXPECT_EQ(count("TBFXf"), 0);
        EXPECT_EQ(seriesCode(), seriesBefore);
        EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM Sph WHERE Deskstatus = 1").toInt(), 2);  // G1 and G2
        EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 0);
    }
};
DB_TEST_SUITE(RoomOpeningTest);

TEST_P(RoomOpeningTest, FirstChargeAndClocksFollowTheSchemeAndTheBoxes)
{
    // One row holds the request's scheme and boxes, then the expected charge, then the expected
    // stay. hours is the distance from the opening time to the stay's end clocks, and stage is
    // what kfsdsc must hold.
    struct Case {
        const char* name;
        const char* scheme;
        bool buyOut, stage1, stage2, stage3;
        const char *mode, *item, *user;  // mode empty: no charge line
        int fee, hours, stayBuyOut, stage;
    };
    // Three points are easy to miss. Stages 2 and 3 mark the stay as bought out although buyOut is
    // false, and their charge is booked under 系统 instead of operator 001. Buying out K0 moves the
    // end from 3 to 12 hours. K0E has no basic item and so books no charge, yet its clocks still
    // run 3 hours.
    const Case cases[] = {
        {"kind 0", "K0", false, false, false, false, "JBSC", "JB01", "001", 1, 3, 0, 0},
        {"kind 0 bought out", "K0", true, false, false, false, "MD", "MD01", "001", 2, 12, 1, 0},
        {"kind 1", "K1", true, false, false, false, "", "", "", 0, 0, 1, 0},
        {"kind 2", "K2", false, false, false, false, "", "", "", 0, 0, 0, 0},
        {"stage 2", "S3", false, false, true, false, "JBSC", "ZJ01", "系统", 1, 6, 1, 2},
        {"stage 3", "S3", false, false, false, true, "JBSC", "MD01", "系统", 1, 12, 1, 3},
        {"no scheme", "", false, false, false, false, "", "", "", 0, 0, 0, 0},
        {"kind 0 without basic item", "K0E", false, false, false, false, "", "", "", 0, 3, 0, 0},
    };
    // The opening time is compared with now for equality, so the clock must not move on between
    // this reading and the openings in the loop.
    const HeldClock held(fdm->ServerNow());
    const QDateTime now = fdm->ServerNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and all open 101, so lines, stay, room state and tag state
        // are put back first; otherwise the second case would meet an occupied room. The number
        // series is not reset, which is why the stay's number is worked out from the charge below.
        fdm->Run("DELETE FROM TLbxf");
        fdm->Run("DELETE FROM TBFXf");
        fdm->Run("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = '101'");
        fdm->Run("UPDATE Sph SET Deskstatus = 0 WHERE Deskcode = '101'");
        RoomOpeningRequest r = request({"101:101"}, QString::fromUtf8(c.scheme));
        r.buyOut = c.buyOut;
        r.stage1 = c.stage1;
        r.stage2 = c.stage2;
        r.stage3 = c.stage3;
        const RoomOpeningResult result = OpenRoomWithTags(*fdm, station, r);
        ASSERT_TRUE(result.ok) << result.error.toStdString() << result.message.toStdString();

        const QSqlRecord stay = stayOf("101");
        const QDateTime opened = at(stay, "KFsj");
        EXPECT_EQ(opened, now) << "the server's time";
        // With K0 this adds 3 * 3600 = 10800 seconds; with 0 hours the three end clocks equal the
        // opening time.
        const QDateTime end = opened.addSecs(c.hours * 3600);
        for (const char* clock : {"Jssj", "Fr_sj", "FrTsj"}) EXPECT_EQ(at(stay, clock), end) << clock;
        EXPECT_EQ(at(stay, "Kfsdsj"), opened);
        EXPECT_EQ(stay.value("BFmd").toInt(), c.stayBuyOut);
        EXPECT_EQ(stay.value("KFmd").toInt(), c.stayBuyOut);
        EXPECT_EQ(stay.value("kfsdsc").toInt(), c.stage);

        const QList<ConsumptionLine> charges = chargesOn("101");
        // An empty mode means no timed charge may exist, and the remaining checks need one, so the
        // case ends here.
        if (QString::fromUtf8(c.mode).isEmpty()) {
            EXPECT_TRUE(charges.isEmpty());
            continue;
        }
        // ASSERT instead of EXPECT, because first() on an empty list is not allowed. A failure
        // here leaves the whole test, not just this case.
        ASSERT_EQ(charges.size(), 1);
        const ConsumptionLine& l = charges.first();
        EXPECT_EQ(l.Time_mode, c.mode);
        EXPECT_EQ(l.xmbm, c.item);
        EXPECT_EQ(l.Users, QString::fromUtf8(c.user));
        EXPECT_EQ(l.Time_fee, c.fee);
        EXPECT_EQ(l.Time_fs, c.scheme);
        EXPECT_EQ(l.Time_md, 0);
        EXPECT_EQ(l.Bfbh, "101");
        EXPECT_EQ(l.xfhb, "101");
        EXPECT_EQ(l.zdsp, "*");
        EXPECT_EQ(l.xfje, l.xsdj);
        EXPECT_EQ(l.xssl, Quantity::fromString("1"));
        EXPECT_EQ(l.xfsj, opened);
        // The stay's number is the next one after its first charge.
        EXPECT_EQ(stay.value("BFid").toString(), today() + QString::number(l.Pkid.right(4).toInt() + 1).rightJustified(4, u'0'));
    }
}

TEST_P(RoomOpeningTest, GroupIsIssuedUnderTheMainTagAndEveryRoomGetsItsOwnStay)
{
    // The first row gives the group its main tag, 101. A01 names no room, so it is issued with the
    // group but gets neither a stay nor a timed charge.
    RoomOpeningRequest r = request({"101:101", "205:205", "A01"});
    r.voucher = "V9";
    r.staffNumber = "07";
    r.staffName = "小李";
    r.guestName = "张三";
    r.remark = "安静";
    r.reminderOn = true;
    r.plannedLeave = "2030-01-02 03:00:00";
    // The minutes travel as text and are stored as the number 20; text that is not a number fails
    // the opening, as a later test shows.
    r.reminderMinutes = "20";
    const RoomOpeningResult result = OpenRoomWithTags(*fdm, station, r);
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    for (const char* tag : {"101", "205", "A01"}) {
        const QSqlRecord t = tagRow(tag);
        EXPECT_EQ(t.value("Deskstatus").toInt(), 1) << tag;
        // The main tag points to itself, so all three tags of the group can be found by the same
        // value.
        EXPECT_EQ(t.value("Deskzsp").toString(), "101") << tag;
        EXPECT_EQ(t.value("Remark").toString(), "联合发牌") << tag;
        EXPECT_EQ(t.value("ktr").toString(), "001") << tag;
    }
    // Admission lines carry the row's room, none for the tag that opens no room.
    for (const ConsumptionLine& l : linesOn("A01")) EXPECT_EQ(l.Bfbh, "");
    for (const char* room : {"101", "205"})
        for (const ConsumptionLine& l : linesOn(room)) EXPECT_EQ(l.Bfbh, room);
    // Three admission lines and nothing else, since a timed charge needs a room.
    EXPECT_EQ(linesOn("A01").size(), 3);
    EXPECT_EQ(linesOn("205").size(), 4);  // three admission lines and the charge

    for (const char* room : {"101", "205"}) {
        const QSqlRecord b = roomRow(room);
        EXPECT_EQ(b.value("BF_Status").toInt(), 1);
        EXPECT_EQ(b.value("bf_mc").toString(), room);
        EXPECT_EQ(b.value("BF_Fee").toString(), "K0");
        EXPECT_EQ(b.value("Bf_Remark").toString(), "安静");
        EXPECT_EQ(at(b, "Bf_yl"), QDateTime::fromString("2030-01-02 03:00:00", "yyyy-MM-dd hh:mm:ss"));
        EXPECT_EQ(b.value("BF_wake").toInt(), 20);
        EXPECT_TRUE(b.value("BF_ylzt").toBool());
        const QSqlRecord s = stayOf(room);
        EXPECT_EQ(s.value("Bfsph").toString(), room);
        EXPECT_EQ(s.value("Bflx").toString(), "T1");
        EXPECT_EQ(s.value("BFsyd").toString(), "S01");
        EXPECT_EQ(s.value("BFCzy").toString(), "001");
        EXPECT_EQ(s.value("djh").toString(), "V9");
        EXPECT_EQ(s.value("BFFwxm").toString(), "小李");
        EXPECT_EQ(s.value("BfKH").toString(), "张三");
        EXPECT_EQ(s.value("BFjbbc").toString(), "*");
        EXPECT_EQ(s.value("BFzdh").toString(), "");
    }
    // Each stay's number is one above its room's first charge, and the series moves past it:
    // 101 draws 0000-0002 (admission), 0003 (charge), 0004 (stay); 205 draws 0005 to 0009.
    EXPECT_EQ(result.stayIds, (QStringList{today() + "0004", today() + "0009"}));
    // Rows are worked through one after the other: 205 ends with its stay at 0009, then A01 draws
    // 0010, 0011 and 0012. The series holds the last number drawn.
    EXPECT_EQ(seriesCode(), today() + "0012");  // A01's three admission lines came last
    EXPECT_EQ(count("TBFXf"), 2);
}

TEST_P(RoomOpeningTest, TagInUseOpensItsRoomWithoutSecondIssue)
{
    // X and R are markers. Issuing the tag again would replace them with the operator's code and a
    // new remark, so their survival proves that the issue was skipped.
    fdm->Run("UPDATE Sph SET Deskstatus = 1, ktr = 'X', Remark = 'R', Deskzsp = '101' WHERE Deskcode = '101'");
    const RoomOpeningResult result = OpenRoomWithTags(*fdm, station, request({"101:101"}));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(tagRow("101").value("ktr").toString(), "X");
    EXPECT_EQ(tagRow("101").value("Remark").toString(), "R");
    EXPECT_EQ(linesOn("101").size(), 1);  // the first charge only
    EXPECT_EQ(roomRow("101").value("BF_Status").toInt(), 1);
    EXPECT_EQ(count("TBFXf"), 1);
}

TEST_P(RoomOpeningTest, TagStoppedByTheBackOfficeOrLostWhileFreeOpensNoRoom)
{
    // A till picks a free tag, the back office stops it (or it is lost) before the till's
    // opening runs: the opening finds the tag's state under its lock and refuses. A stay on a
    // stopped tag would go, with its charges, to the next guest the tag is given to.
    struct Case {
        const char* name;
        const char* state;
        QStringList rows;
    };
    // The third case puts the stopped tag behind a good row, so a refusal in the second row must
    // also leave room 101 and its tag as they were.
    const Case cases[] = {
        {"stopped", "Deskstatus = 4, Deskusing = '停用'", {"A01:101"}},
        {"lost while free", "Deskstatus = 2, Deskusing = '锁定', ReDeskstatus = 0, ReDeskusing = '空闲'", {"A01:101"}},
        {"stopped, second row", "Deskstatus = 4, Deskusing = '停用'", {"101:101", "A01:205"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is a list of column assignments, which cannot be bound as a parameter, so it
        // is put into the statement as text.
        fdm->Run(QString::fromUtf8("UPDATE Sph SET %1 WHERE Deskcode = 'A01'").arg(QString::fromUtf8(c.state)));
        const QString before = seriesCode();
        const RoomOpeningResult result = OpenRoomWithTags(*fdm, station, request(c.rows));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "A01手牌当前状态不能开房！");
        // A01 now has status 4 or 2, not 1, so the helper's count of two tags in use still holds.
        expectNothingWritten(before);
        // 5 is the state the fixture gives room 205; a refused opening must not touch it.
        EXPECT_EQ(roomRow("205").value("BF_Status").toInt(), 5);
        // The expected status is read off the case's own SQL: text containing "= 4" gives 4, and
        // the lost tag's text gives 2.
        EXPECT_EQ(tagRow("A01").value("Deskstatus").toInt(), QString::fromUtf8(c.state).contains("= 4") ? 4 : 2);
    }
}

TEST_P(RoomOpeningTest, RoomOfAGroupMemberIsBilledWithItsGroup)
{
    // G2 belongs to the group of G1: its room, and the tag issued with it, join that group,
    // so the group's checkout bills the room.
    fdm->Run("INSERT INTO TLbxf (Pkid, fth, xfhb, xmbm, xfje, Bfbh, xfsj) VALUES ('X1', 'G2', 'G1', 'YL01', 6, '', ?)",
             {fdm->ServerNow()});
    // G2 heads the request but is itself a member of G1's group. The main tag therefore has to be
    // taken from G2's existing lines or A01 would form a second group under G2.
    const RoomOpeningResult result = OpenRoomWithTags(*fdm, station, request({"G2:101", "A01"}));
    ASSERT_TRUE(result.ok) << result.error.toStdString() << result.message.toStdString();
    EXPECT_EQ(tagRow("A01").value("Deskzsp").toString(), "G1");
    for (const QString tag : {"G2", "A01"})
        for (const ConsumptionLine& l : linesOn(tag)) EXPECT_EQ(l.xfhb, "G1") << tag.toStdString() << l.Pkid.toStdString();
    // Both this check and the later lookup use first(), so the charge must be known to exist.
    ASSERT_EQ(chargesOn("G2").size(), 1);
    QStringList billed;
    // The bill is read by the group's main tag; a charge booked under G2 instead of G1 would be
    // absent from it.
    for (const BilledLine& l : ReadBilledLines(*fdm, "G1")) billed << l.pkid;
    EXPECT_TRUE(billed.contains(chargesOn("G2").first().Pkid));
    // X1 was inserted with an empty room. Opening a room on its tag also fills the room into lines
    // the tag already carried.
    EXPECT_EQ(fdm->Scalar("SELECT Bfbh FROM TLbxf WHERE Pkid = 'X1'").toString(), "101");
}

TEST_P(RoomOpeningTest, RefusalOrFailureInAnyRowLeavesNothing)
{
    struct Case {
        const char* name;
        QStringList rows;
        const char* scheme;
        bool stage2;
        const char* minutes;
        const char* message;
    };
    // The faulty row comes last wherever a case has several rows, so the good rows before it must
    // be undone or never written. The last two cases give the general failure message: scheme S4
    // has no item for stage 2, and "1x" does not convert to a number.
    const Case cases[] = {
        {"missing tag last", {"101:101", "A01", "ZZZ"}, "K0", false, "15", "ZZZ手牌不存在，不能开房！"},
        {"missing room", {"101:101", "A01:999"}, "K0", false, "15", "999客房不存在，不能开房！"},
        {"occupied room", {"101:101", "301:301"}, "K0", false, "15", "301客房已被占用，不能开房！"},
        {"room under repair", {"101:101", "A01:401"}, "K0", false, "15", "401客房当前状态不能开房！"},
        {"stage without item", {"101:101"}, "S4", true, "15", "开房失败！"},
        {"minutes not a number", {"101:101"}, "K0", false, "1x", "开房失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = seriesCode();
        RoomOpeningRequest r = request(c.rows, c.scheme);
        r.stage2 = c.stage2;
        r.reminderMinutes = c.minutes;
        const RoomOpeningResult result = OpenRoomWithTags(*fdm, station, r);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        // Nothing is reset between these cases. Each one relies on the refusal before it having
        // left the database unchanged, so a leftover would also show in the cases that follow.
        expectNothingWritten(before);
    }
    // A database failure in the last row's stay rolls back the rows before it too.
    const QString before = seriesCode();
    // 101 draws 0000 to 0002 (admission), 0003 (charge) and 0004 (stay); 205's charge is 0008.
    blockLineId(today() + "0008");
    // 205 draws 0005 to 0007 for its admission lines and then collides at 0008. By then 101 has
    // had its turn, so its tag, lines and stay must go back as well, and the numbers drawn return
    // to the series.
    const RoomOpeningResult result = OpenRoomWithTags(*fdm, station, request({"101:101", "205:205"}));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "开房失败！");
    // The one line left is the row that blocked the number. It is deleted next because
    // expectNothingWritten expects no lines at all.
    EXPECT_EQ(lineCount(), 1);
    fdm->Run("DELETE FROM TLbxf");
    expectNothingWritten(before);
    EXPECT_EQ(roomRow("205").value("BF_Status").toInt(), 5);
}

// The back office stopped the tag after the form took it as free: no room opens for it and no
// charge is booked on it.
TEST_P(RoomOpeningTest, TwoStationsOpeningOneRoomGiveOneStay)
{
    // Filled inside the second lambda and checked after both openings are done, on the test's own
    // thread of control.
    RoomOpeningResult second;
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        // In a lambda ASSERT_TRUE returns from the lambda alone, so the test body checks tx1
        // separately.
        ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"101:101"})).ok);
    }, [&](TFdm& other) {
        // The second opening uses its own connection and another operator and station, so the stay
        // that remains can be told apart by its operator.
        second = OpenRoomWithTags(other, {QStringLiteral("002"), QStringLiteral("S02")}, request({"101:101"}));
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    // A tag in use does not stop an opening, as shown above, so it is the occupied room that has
    // to turn the second station away.
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, "101客房已被占用，不能开房！");
    EXPECT_EQ(count("TBFXf"), 1);
    EXPECT_EQ(stayOf("101").value("BFCzy").toString(), "001");
}

}  // namespace
