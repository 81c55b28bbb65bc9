/*
 * Tests the rules for single rooms, room types and batches of rooms against the tables BFH and
 * BFLB. A room takes its billing scheme from its type, so saving a type also rewrites its rooms,
 * and the tests follow the scheme from one table to the other. The state of a room decides whether
 * it, or its type, may be changed or deleted. Operations that write several rows must succeed or
 * fail as a whole, which is tested by making one insert fail and reading the tables afterwards.
 */
#include "RoomsFixture.h"
#include "rooms/RoomService.h"
#include "rooms/RoomTypeService.h"

namespace {

class RoomServiceTest : public RoomsTest {
protected:
    // Sets code, type and area and leaves the rest at its defaults, so a test that expects another
    // value knows the service supplied it.
    static RoomRecord Room(const QString& code, const QString& type = QStringLiteral("001"))
    {
        RoomRecord r;
        r.Code = code;
        r.Type = type;
        r.Area = QStringLiteral("01");
        return r;
    }
    // Sorted by BF_id and not by code, so the expected lists of the batch tests follow that order.
    QStringList Rooms() { return Rows(QStringLiteral("SELECT BF_bm FROM BFH ORDER BY BF_id")); }
};
DB_TEST_SUITE(RoomServiceTest);

TEST_P(RoomServiceTest, StateDecidesWhetherARoomMayBeChangedOrDeleted)
{
    PutType(QStringLiteral("001"), QStringLiteral("包房"));
    RoomService service(*fdm, who);
    struct Case {
        int state;
        bool changes, deletes;
    };
    // State 0 allows both, state 1 neither, and states 4 to 7 allow a change but no deletion.
    const Case cases[] = {{0, true, true}, {1, false, false}, {4, true, false},
                          {5, true, false}, {6, true, false}, {7, true, false}};
    for (const Case& c : cases) {
        const QString code = QStringLiteral("R%1").arg(c.state);
        // Each state gets its own room, R0, R1 and so on, so rooms kept by an earlier case do not
        // disturb a later one.
        PutRoom(code, c.state);
        RoomRecord changed = Room(code);
        changed.Telephone = QStringLiteral("8001");
        const SettingsResult change = service.Change(changed);
        EXPECT_EQ(bool(change), c.changes) << c.state;
        if (!c.changes) {
            EXPECT_EQ(change.message, QStringLiteral("该客房正在被使用，不能进行修改！"));
        }
        // The deletion runs on the room just changed; in state 0 it therefore removes a row that
        // was updated a moment before.
        const SettingsResult removal = service.Delete(code);
        EXPECT_EQ(bool(removal), c.deletes) << c.state;
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM BFH WHERE BF_bm = ?"), {code}), c.deletes ? 0 : 1) << c.state;
    }
    // R4 has the new telephone, and its scheme is that of type 001, although Room() names none.
    EXPECT_EQ(Rows(QStringLiteral("SELECT BF_bm, BF_Tel, BF_Fee FROM BFH WHERE BF_bm = 'R4'")), QStringList{"R4|8001|包房"});
    EXPECT_EQ(LogRows(QStringLiteral("删除客房R0"), QStringLiteral("SCXG")), 1);
}

TEST_P(RoomServiceTest, ARoomOpenedOnAnotherStationMeanwhileIsNotChanged)
{
    PutType(QStringLiteral("001"));
    PutRoom(QStringLiteral("101"));
    const std::unique_ptr<TFdm> desk = openSecond();
    // The second connection occupies the room, and the record passed to Change tells nothing of
    // it, so the service has to go by the stored state.
    desk->Run(QStringLiteral("UPDATE BFH SET BF_Status = 1 WHERE BF_bm = '101'"));
    const SettingsResult r = RoomService(*fdm, who).Change(Room(QStringLiteral("101")));
    EXPECT_EQ(r.message, QStringLiteral("该客房正在被使用，不能进行修改！"));
}

TEST_P(RoomServiceTest, NewRoomTakesItsTypesSchemeOrAStarAndKeepsNumbersUnique)
{
    PutType(QStringLiteral("001"), QStringLiteral("包房"));
    RoomService service(*fdm, who);
    // With no rooms in the table the first proposal is 000.
    EXPECT_EQ(service.ProposeNumber(), QStringLiteral("000"));
    ASSERT_TRUE(service.Add(Room(QStringLiteral("101"))));
    // No type 009 exists. The room is accepted all the same and gets a star in place of a scheme.
    ASSERT_TRUE(service.Add(Room(QStringLiteral("102"), QStringLiteral("009"))));
    // The number is trimmed before the comparison, so " 101 " counts as the stored 101.
    EXPECT_EQ(service.Add(Room(QStringLiteral(" 101 "))).message, QStringLiteral("客房编号已存在！"));
    RoomRecord noType = Room(QStringLiteral("103"), QString());
    EXPECT_EQ(service.Add(noType).message, QStringLiteral("客房类型不能为空！"));
    // State 0 and the bed value 2 come from the service or the table, since Room() sets neither.
    EXPECT_EQ(Rows(QStringLiteral("SELECT BF_bm, BF_Fee, BF_Status, BF_Bed FROM BFH ORDER BY BF_bm")),
              (QStringList{"101|包房|0|2", "102|*|0|2"}));
}

TEST_P(RoomServiceTest, TypeSaveHandsItsSchemeToItsRoomsAllOrNothing)
{
    RoomTypeService types(*fdm, who);
    // The scheme has to exist first, because a type that names an unknown one can be refused.
    fdm->Run(QStringLiteral("INSERT INTO Time_Fee (Time_code, FeeBZ) VALUES ('包房', 0)"));
    EXPECT_EQ(types.ProposeCode(), QStringLiteral("000"));
    ASSERT_TRUE(types.Add({QStringLiteral("000"), QStringLiteral("豪华"), QStringLiteral("包房")}));
    EXPECT_EQ(types.Add({QStringLiteral("000"), QStringLiteral("又一个"), QString()}).message, QStringLiteral("编号已经存在！"));
    PutRoom(QStringLiteral("101"), 0, QStringLiteral("000"));
    // State 4 does not count as in use here: the type can still be saved and this room must
    // receive the scheme too.
    PutRoom(QStringLiteral("102"), 4, QStringLiteral("000"));
    ASSERT_TRUE(types.Change({QStringLiteral("000"), QStringLiteral("豪华"), QStringLiteral("包房")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BF_Fee FROM BFH ORDER BY BF_bm")), (QStringList{"包房", "包房"}));
    EXPECT_EQ(LogRows(QStringLiteral("修改客房 豪华为豪华"), QStringLiteral("SCXG")), 1);

    // A fault after the rooms were updated undoes the type too.
    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("xtrz"));
    // The save would rename the type to 普通 and clear its scheme, but the refused insert into xtrz
    // has to undo both, in the type's row and in its rooms.
    const SettingsResult failed = types.Change({QStringLiteral("000"), QStringLiteral("普通"), QString()});
    EXPECT_EQ(failed.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BFLB_mc, BFLB_Jf FROM BFLB")), QStringList{"豪华|包房"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT BF_Fee FROM BFH ORDER BY BF_bm")), (QStringList{"包房", "包房"}));
}

TEST_P(RoomServiceTest, EmptySchemeEmptiesTheRoomsAndGuardsKeepBusyTypes)
{
    RoomTypeService types(*fdm, who);
    PutType(QStringLiteral("001"), QStringLiteral("包房"));
    PutType(QStringLiteral("002"));
    PutRoom(QStringLiteral("101"), 0, QStringLiteral("001"), QStringLiteral("包房"));
    // An empty scheme is handed down like any other: the room loses 包房 and does not keep the old
    // value.
    ASSERT_TRUE(types.Change({QStringLiteral("001"), QStringLiteral("标间"), QString()}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BF_Fee FROM BFH")), QStringList{""});

    // The table holds just room 101, so this occupies the room of type 001 and leaves type 002
    // without one.
    fdm->Run(QStringLiteral("UPDATE BFH SET BF_Status = 1"));
    EXPECT_EQ(types.Change({QStringLiteral("001"), QStringLiteral("新名"), QString()}).message,
              QStringLiteral("该类型有客房在使用，不能进行修改！"));
    EXPECT_EQ(types.Delete(QStringLiteral("001")).message, QStringLiteral("该类型有客房在使用，不能进行删除！"));
    // Type 002 has no rooms, so the guard on rooms in use lets it pass and the unknown scheme is
    // what stops the change.
    EXPECT_EQ(types.Change({QStringLiteral("002"), QStringLiteral("x"), QStringLiteral("无此方案")}).message,
              QStringLiteral("该计费方案不存在！"));
    ASSERT_TRUE(types.Delete(QStringLiteral("002")));
    // The log text is the type's name followed directly by its code.
    EXPECT_EQ(LogRows(QStringLiteral("删除客房类别标间002"), QStringLiteral("SCXG")), 1);
    // The name is still 标间, so the refused change to 新名 left nothing behind.
    EXPECT_EQ(Rows(QStringLiteral("SELECT BFLb_id, BFLB_mc FROM BFLB")), QStringList{"001|标间"});
}

// Reports and exports made outside the programs read the empty text where nothing was entered:
// a room added or changed here, one of a batch and a type saved without a scheme write no NULL
// in those columns.
TEST_P(RoomServiceTest, TextsLeftEmptyAreWrittenAsEmptyTextNotNull)
{
    RoomTypeService types(*fdm, who);
    ASSERT_TRUE(types.Add({QStringLiteral("001"), QStringLiteral("标间"), QString()}));
    fdm->Run(QStringLiteral("INSERT INTO Time_Fee (Time_code, FeeBZ) VALUES ('包房', 0)"));
    ASSERT_TRUE(types.Add({QStringLiteral("002"), QStringLiteral("豪华"), QStringLiteral("包房")}));
    RoomService service(*fdm, who);
    // Type 001 exists but has no scheme, so the room gets empty text; the star is for a type that
    // cannot be found.
    ASSERT_TRUE(service.Add(Room(QStringLiteral("101"))));
    ASSERT_TRUE(service.Add(Room(QStringLiteral("102"), QStringLiteral("002"))));
    ASSERT_TRUE(service.Change(Room(QStringLiteral("102"), QStringLiteral("002"))));
    RoomBatch batch;
    batch.From = QStringLiteral("201");
    batch.To = QStringLiteral("202");
    // The template has no code, since the batch forms the codes itself.
    batch.Template = Room(QString());
    ASSERT_TRUE(service.AddBatch(batch));
    ASSERT_TRUE(types.Change({QStringLiteral("001"), QStringLiteral("标间"), QString()}));

    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM BFH WHERE bf_mc IS NULL")), 0);
    // Four rooms: 101 and 102 added singly, 201 and 202 from the batch.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM BFH WHERE bf_mc = ''")), 4);
    // Limited to the two single rooms; of the batch rooms just bf_mc is checked, in the counts
    // above.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM BFH WHERE BF_bm IN ('101', '102') AND (BF_Fee IS NULL OR "
                                   "BF_Tel IS NULL OR BF_Key IS NULL OR BF_LD IS NULL OR Bf_Remark IS NULL)")),
              0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BF_bm, BF_Fee FROM BFH WHERE BF_bm IN ('101', '102') ORDER BY BF_bm")),
              (QStringList{"101|", "102|包房"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM BFLB WHERE BFLB_Jf IS NULL")), 0);
    // One type, 001, has the empty scheme, while 002 names 包房.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM BFLB WHERE BFLB_Jf = ''")), 1);
}

TEST_P(RoomServiceTest, BatchNumbersSkipsAndRefusals)
{
    // The rooms in existing are put in before the batch runs, and expected lists all rooms
    // afterwards, so a refused batch must leave the two equal.
    struct Case {
        const char* what;
        const char* letters;
        bool after;
        const char* from;
        const char* to;
        bool skipFour;
        QStringList existing;
        QStringList expected;  // the rooms afterwards
        const char* message;
    };
    // Numbers are padded to three digits, so 1 becomes 001, while 1000 stays whole. Skipping fours
    // looks at the full code, letters included: with "B4" no room is left, yet the batch reports
    // success. Collisions are looked for before the skipping, so an existing A004 stops the batch
    // 3 to 5 although that code would not be created.
    const Case cases[] = {
        {"letters before", "A", false, "1", "3", false, {}, {"A001", "A002", "A003"}, "批量设置完成！"},
        {"letters after", "A", true, "1", "3", false, {}, {"001A", "002A", "003A"}, "批量设置完成！"},
        {"four digits", "A", false, "1000", "1000", false, {}, {"A1000"}, "批量设置完成！"},
        {"every code skipped", "B4", false, "1", "3", true, {}, {}, "批量设置完成！"},
        {"skip 4", "", false, "3", "5", true, {}, {"003", "005"}, "批量设置完成！"},
        {"collision", "A", false, "1", "3", false, {"A002"}, {"A002"}, "A002 在系统已经存在,请重新设置起始和终止！"},
        {"collision on a skipped code", "A", false, "3", "5", true, {"A004"}, {"A004"},
         "A004 在系统已经存在,请重新设置起始和终止！"},
        {"start", "", false, "x", "3", false, {}, {}, "起始房号不是合法的数字！"},
        {"end", "", false, "1", "y", false, {}, {}, "终止房号不是合法的数字！"},
        {"order", "", false, "5", "3", false, {}, {}, "起始房号不能大于终止房号！"},
    };
    for (const Case& c : cases) {
        // The cases share one database, so rooms of the previous case must go first.
        fdm->Run(QStringLiteral("DELETE FROM BFH"));
        for (const QString& room : c.existing) PutRoom(room);
        RoomBatch batch;
        batch.Letters = QString::fromUtf8(c.letters);
        batch.LettersAfter = c.after;
        batch.From = QString::fromUtf8(c.from);
        batch.To = QString::fromUtf8(c.to);
        batch.SkipFour = c.skipFour;
        batch.Template = Room(QString());
        const SettingsResult r = RoomService(*fdm, who).AddBatch(batch);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(Rooms(), c.expected) << c.what;
    }
}

TEST_P(RoomServiceTest, BatchDeleteOptionAndAFaultLeaveNothingHalfDone)
{
    RoomBatch batch;
    batch.Letters = QStringLiteral("A");
    batch.From = QStringLiteral("1");
    batch.To = QStringLiteral("5");
    // The old rooms are to be removed before the new ones count, so the batch has to pass the
    // guards on deletion as well.
    batch.DeleteOld = true;
    batch.Template = Room(QString());
    RoomService service(*fdm, who);

    PutRoom(QStringLiteral("101"));
    // State 1 on room 102 is enough to stop the whole batch: room 101 stays too, and the message
    // names 102.
    PutRoom(QStringLiteral("102"), 1);
    SettingsResult r = service.AddBatch(batch);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message.contains(QStringLiteral("102"))) << r.message.toStdString();
    EXPECT_EQ(Rooms(), (QStringList{"101", "102"}));

    // A valid booking keeps the rooms too; a used one does not.
    fdm->Run(QStringLiteral("UPDATE BFH SET BF_Status = 0"));
    // Booking Y1 with status 0 holds room 101, so the batch is refused again although both rooms
    // are now free.
    fdm->Run(QStringLiteral("INSERT INTO BFYD (YDid, YDStatus) VALUES ('Y1', 0)"));
    fdm->Run(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES ('Y1', '101')"));
    EXPECT_FALSE(service.AddBatch(batch));
    // With status 1 the booking no longer holds the room, which leaves the fault set up next as
    // the reason for the last failure.
    fdm->Run(QStringLiteral("UPDATE BFYD SET YDStatus = 1"));

    // Refuses A003 alone, in the middle of A001 to A005, so the batch fails while it is writing.
    // Both old rooms must be back and no new one may remain.
    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("BFH"), QStringLiteral("NEW.BF_bm = 'A003'"));
    r = service.AddBatch(batch);
    EXPECT_EQ(r.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(Rooms(), (QStringList{"101", "102"}));
}

}  // namespace
