/*
 * Tests how hand tags in the Sph table are added singly or as a numbered range, changed and
 * deleted through TagService. Much of it concerns state: a tag that is in use, locked, held,
 * carrying unpaid entries or heading a group must keep its state, and a batch that would delete
 * such tags must change nothing. The tests put rows in place by SQL, call the service, then
 * compare the rows and the message. Deskstatus and Deskusing are checked together, because the
 * number alone does not tell a held tag from a stopped one.
 */
#include "../SettingsFixture.h"
#include "login/OperatorRights.h"
#include "tags/TagService.h"

namespace {

class TagServiceTest : public SettingsTest {
protected:
    // Deskid order shows the order in which the tags were made. Sorted as text, 1000 would come
    // before 998 and the range past three digits would not match.
    QStringList Codes() { return Rows(QStringLiteral("SELECT Deskcode FROM Sph ORDER BY Deskid")); }
    void PutTag(const QString& code, int status, const QString& text, const QString& kind = QStringLiteral("男宾手牌"),
                const QString& card = QString())
    {
        // Writes the row without the service's checks, so a test can start from a state the
        // service would not create. Main tag and printer are not set here; tests that need them
        // add an UPDATE.
        fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskstatus, Deskusing, Deskkind, DeskCard) VALUES (?, ?, ?, ?, ?)"),
                 {code, status, text, kind, card});
    }
    static TagRecord Tag(const QString& code, const QString& kind = QStringLiteral("男宾手牌"))
    {
        TagRecord t;
        t.Code = code;
        t.Kind = kind;
        // The area ends up in DeskDepart, which is why the batch test expects 01 there.
        t.Area = QStringLiteral("01");
        return t;
    }
    QStringList range(const char* letter, int from, int to, bool after = false)
    {
        QStringList codes;
        // Expected codes come from BatchCode itself, so the literal codes in the tests, such as
        // A004, are what pin down the padding to three digits.
        for (int n = from; n <= to; ++n) codes << BatchCode(QString::fromUtf8(letter), after, n);
        return codes;
    }
};
DB_TEST_SUITE(TagServiceTest);

TEST_P(TagServiceTest, BatchNumbersSkipsAndRefusals)
{
    struct Case {
        const char* what;
        const char* letters;
        bool after;
        const char* from;
        const char* to;
        bool skipFour, skipSeven;
        QStringList expected;  // empty: refused
        const char* message;
    };
    const QStringList a1to12 = range("A", 1, 12);
    QStringList noFour = a1to12;
    // Between 1 and 12 only one number contains a 4 and only one a 7, so one code is removed for
    // each switch.
    noFour.removeAll(QStringLiteral("A004"));
    QStringList noFourSeven = noFour;
    noFourSeven.removeAll(QStringLiteral("A007"));
    // The letter is kept as typed: a gives a001 and not A001.
    QStringList lowerA = range("a", 1, 5);
    lowerA.removeAll(QStringLiteral("a004"));
    const Case cases[] = {
        {"letter before", "A", false, "1", "12", false, false, a1to12, "批量设置完成！"},
        {"skip 4", "A", false, "1", "12", true, false, noFour, "批量设置完成！"},
        {"skip 4 and 7", "A", false, "1", "12", true, true, noFourSeven, "批量设置完成！"},
        {"letter after", "A", true, "1", "12", false, false, range("A", 1, 12, true), "批量设置完成！"},
        {"past three digits", "", false, "998", "1001", false, false,
         {QStringLiteral("998"), QStringLiteral("999"), QStringLiteral("1000"), QStringLiteral("1001")}, "批量设置完成！"},
        {"any case", "a", false, "1", "5", true, false, lowerA, "批量设置完成！"},
        {"start not a number", "", false, "x", "3", false, false, {}, "起始牌号不是合法的数字！"},
        {"end not a number", "", false, "1", "", false, false, {}, "终止牌号不是合法的数字！"},
        {"start above end", "", false, "5", "3", false, false, {}, "起始牌号不能大于终止牌号！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the same numbers, so tags left from the case before would be refused as
        // existing.
        fdm->Run(QStringLiteral("DELETE FROM Sph"));
        TagBatch batch;
        batch.Letters = QString::fromUtf8(c.letters);
        batch.LettersAfter = c.after;
        batch.From = QString::fromUtf8(c.from);
        batch.To = QString::fromUtf8(c.to);
        batch.SkipFour = c.skipFour;
        batch.SkipSeven = c.skipSeven;
        batch.Template = Tag(QString());
        const SettingsResult r = TagService(*fdm, who).AddBatch(batch);
        // An empty list stands for a refusal, and then the table must be empty too.
        EXPECT_EQ(r.ok, !c.expected.isEmpty());
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(Codes(), c.expected);
        if (!c.expected.isEmpty()) {
            // DISTINCT folds the whole range into one row, so a single tag with another state,
            // kind or area would show up as a second row.
            EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT Deskstatus, Deskusing, Deskkind, DeskDepart FROM Sph")),
                      QStringList{QStringLiteral("0|空闲|男宾手牌|01")});
        }
    }
    // Several cases succeed and write the same text, so only a lower bound is checked.
    EXPECT_GE(LogRows(QStringLiteral("批量添加手牌"), QStringLiteral("SCXG")), 1);
}

TEST_P(TagServiceTest, BatchChangesNothingWhenAnyPartIsRefusedOrFails)
{
    // A005 lies inside the range A001 to A012 and causes the clash. B001 lies outside it and
    // matters only once the old tags are to be deleted.
    PutTag(QStringLiteral("A005"), 0, QStringLiteral("空闲"));
    PutTag(QStringLiteral("B001"), 1, QStringLiteral("占用"));
    TagBatch batch;
    batch.Letters = QStringLiteral("A");
    batch.From = QStringLiteral("1");
    batch.To = QStringLiteral("12");
    batch.Template = Tag(QString());
    TagService service(*fdm, who);

    SettingsResult r = service.AddBatch(batch);
    EXPECT_EQ(r.message, QStringLiteral("A005 在系统已经存在,请重新设置起始和终止！"));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("A005"), QStringLiteral("B001")}));

    // Deleting the old tags is refused while one is in use: nothing is deleted.
    batch.DeleteOld = true;
    // With DeleteOld the clash with A005 no longer counts, but B001 is in use and blocks the
    // deletion.
    r = service.AddBatch(batch);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("有手牌正在使用、锁定或留牌，不能删除以前的牌号！"));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("A005"), QStringLiteral("B001")}));

    // Once the tag is free the old tags go and the range is made, in one step.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskusing = ? WHERE Deskcode = ?"),
             {QStringLiteral("空闲"), QStringLiteral("B001")});
    // The failing tag is in the middle of the range, so the save breaks off after work has been
    // done. The old rows must come back and no new tag may stay.
    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("Sph"), QStringLiteral("NEW.Deskcode = 'A005'"));
    r = service.AddBatch(batch);
    EXPECT_EQ(r.message, QStringLiteral("保存失败！"));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("A005"), QStringLiteral("B001")}));
}

TEST_P(TagServiceTest, EditAndDeleteLeaveTagsInUseLockedOrHeldAlone)
{
    PutTag(QStringLiteral("001"), 0, QStringLiteral("空闲"));
    PutTag(QStringLiteral("002"), 2, QStringLiteral("锁定"));
    // Tags 003 and 004 share status 4 and differ only in the text. The held one is refused below
    // and the stopped one may be edited, so a check on the number alone would be wrong.
    PutTag(QStringLiteral("003"), 4, QStringLiteral("留牌"));
    PutTag(QStringLiteral("004"), 4, QStringLiteral("停用"));
    TagService service(*fdm, who);
    // Issued on another station after the list was read.
    std::unique_ptr<TFdm> station = openSecond();
    // The change goes through a second connection, so the service must read the state from the
    // table when it acts and not rely on what was known earlier.
    station->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskusing = ? WHERE Deskcode = ?"),
                 {QStringLiteral("占用"), QStringLiteral("001")});

    for (const char* code : {"001", "002", "003"}) {
        SCOPED_TRACE(code);
        TagRecord t = Tag(QString::fromUtf8(code));
        EXPECT_EQ(service.Change(t).message, QStringLiteral("该手牌正在被使用，不能进行修改！"));
        EXPECT_EQ(service.Delete(t.Code).message, QStringLiteral("该手牌正在被使用，不能进行修改！"));
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Deskcode, Deskstatus, Deskusing FROM Sph ORDER BY Deskid")),
              (QStringList{QStringLiteral("001|1|占用"), QStringLiteral("002|2|锁定"), QStringLiteral("003|4|留牌"),
                           QStringLiteral("004|4|停用")}));

    // A stopped tag may be started again, and a free one deleted.
    TagRecord started = Tag(QStringLiteral("004"), QStringLiteral("女宾手牌"));
    // Tag leaves Stopped at its default, which asks for a tag in service, so the state goes from 4
    // 停用 to 0 空闲 along with the new kind.
    ASSERT_TRUE(service.Change(started));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Deskstatus, Deskusing, Deskkind FROM Sph WHERE Deskcode = '004'")),
              QStringList{QStringLiteral("0|空闲|女宾手牌")});
    EXPECT_EQ(LogRows(QStringLiteral("修改手牌004的属性"), QStringLiteral("SCXG")), 1);
    ASSERT_TRUE(service.Delete(QStringLiteral("004")));
    EXPECT_EQ(LogRows(QStringLiteral("删除手牌004"), QStringLiteral("SCXG")), 1);
    // The tag was deleted just above. A change to a missing tag gets its own message and must not
    // create the tag.
    EXPECT_EQ(service.Change(Tag(QStringLiteral("004"))).message, QStringLiteral("没有可修改的手牌信息"));
}

// A stopped tag that still carries something for a guest (a deposit taken through a window
// left open, a line, a room stay) is not started again: the next guest would get it with it.
TEST_P(TagServiceTest, ATagCarryingLinesDepositsOrAStayKeepsItsState)
{
    PutTag(QStringLiteral("004"), 4, QStringLiteral("停用"));
    TagService service(*fdm, who);
    struct Case { const char* name; const char* insert; const char* why; };
    const Case cases[] = {
        {"deposit", "INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES ('Y1', '004', '*', 300)", "押金"},
        {"line", "INSERT INTO TLbxf (Pkid, fth, xfhb, xssl, xfje) VALUES ('L1', '004', '004', 1, 10)", "消费"},
        {"stay", "INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S1', '101', '004')", "开房"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fdm->Run(QString::fromUtf8(c.insert));
        // The record asks for a tag in service while 004 is stopped, so this is a change of state.
        // The message names what is still open: 押金, 消费 or 开房.
        const SettingsResult refused = service.Change(Tag(QStringLiteral("004")));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, QStringLiteral("手牌004还有未结账的%1，不能更改其状态！").arg(QString::fromUtf8(c.why)));
        TagBatch batch;
        batch.From = QStringLiteral("1");
        batch.To = QStringLiteral("2");
        batch.DeleteOld = true;
        batch.Template = Tag(QString());
        // The new range 001 to 002 does not touch 004, so the refusal comes from DeleteOld, which
        // would remove the tag together with its link to the open entry.
        EXPECT_FALSE(service.AddBatch(batch).ok);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Deskcode, Deskstatus, Deskusing FROM Sph")), QStringList{QStringLiteral("004|4|停用")});
        // What stays stopped may still be edited.
        TagRecord stillStopped = Tag(QStringLiteral("004"), QStringLiteral("女宾手牌"));
        // Asks for the state the tag already has. Only the kind changes, and that is allowed
        // despite the open entry.
        stillStopped.Stopped = true;
        EXPECT_TRUE(service.Change(stillStopped).ok);
        // Clears the three tables so the next case is refused for its own entry alone.
        for (const char* table : {"BFYfk", "TLbxf", "TBFXf"}) fdm->Run(QStringLiteral("DELETE FROM ") + QString::fromUtf8(table));
    }
    // The same request that was refused in the loop now succeeds, which shows that the open
    // entries were the only obstacle.
    ASSERT_TRUE(service.Change(Tag(QStringLiteral("004"))).ok);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Deskstatus, Deskusing FROM Sph")), QStringList{QStringLiteral("0|空闲")});
}

// A tag that other tags still name as their main tag heads a guest's group: restarting it would
// give the next guest handed it that group's bill, stopping or deleting it would strand the group.
TEST_P(TagServiceTest, ATagHeadingOtherTagsKeepsItsState)
{
    PutTag(QStringLiteral("A005"), 1, QStringLiteral("占用"));
    // A005 is the member of the group and names A001 as its main tag. It stays in place through
    // both rounds, while A001 is made anew in each.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'A001' WHERE Deskcode = 'A005'"));
    TagService service(*fdm, who);
    const QString refusal = QStringLiteral("手牌A001还是其他手牌的主牌，不能更改其状态！");
    struct Case {
        const char* name;
        int status;
        const char* text;
    };
    for (const Case& c : {Case{"stopped", 4, "停用"}, Case{"free", 0, "空闲"}}) {
        SCOPED_TRACE(c.name);
        PutTag(QStringLiteral("A001"), c.status, QString::fromUtf8(c.text));
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'A001' WHERE Deskcode = 'A001'"));
        TagRecord flipped = Tag(QStringLiteral("A001"));
        // Asks for the opposite of the present state: a free tag is to be stopped, a stopped one
        // to be started. Both directions must be refused.
        flipped.Stopped = c.status == 0;
        const SettingsResult changed = service.Change(flipped);
        EXPECT_FALSE(changed.ok);
        EXPECT_EQ(changed.message, refusal);
        const SettingsResult deleted = service.Delete(QStringLiteral("A001"));
        EXPECT_FALSE(deleted.ok);
        EXPECT_EQ(deleted.message, refusal);
        TagBatch batch;
        batch.From = QStringLiteral("1");
        batch.To = QStringLiteral("2");
        batch.DeleteOld = true;
        batch.Template = Tag(QString());
        // A005 is in use as well, which would be reason enough to refuse the deletion. Only the
        // refusal is checked here and not its text.
        EXPECT_FALSE(service.AddBatch(batch).ok);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Deskcode, Deskstatus, Deskusing, Deskzsp FROM Sph ORDER BY Deskcode")),
                  (QStringList{QStringLiteral("A001|%1|%2|A001").arg(c.status).arg(QString::fromUtf8(c.text)),
                               QStringLiteral("A005|1|占用|A001")}));
        // Edited without a change of state, it stays as it is.
        TagRecord kept = Tag(QStringLiteral("A001"), QStringLiteral("女宾手牌"));
        // Matches the present state, 4 for stopped and 0 for free, so only the kind is edited.
        kept.Stopped = c.status == 4;
        EXPECT_TRUE(service.Change(kept).ok);
        // Makes room for the next round, which inserts A001 again with the other state.
        fdm->Run(QStringLiteral("DELETE FROM Sph WHERE Deskcode = 'A001'"));
    }
    // Once no tag names it, its state may change again.
    PutTag(QStringLiteral("A001"), 4, QStringLiteral("停用"));
    // A005 now names itself, so nothing points to A001 any longer and it can be started.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'A005' WHERE Deskcode = 'A005'"));
    EXPECT_TRUE(service.Change(Tag(QStringLiteral("A001"))).ok);
}

TEST_P(TagServiceTest, AddChecksNumberAndWristband)
{
    // Tag 001 owns both the number and the wristband that the adds below run into.
    PutTag(QStringLiteral("001"), 0, QStringLiteral("空闲"), QStringLiteral("男宾手牌"), QStringLiteral("0A0B0C0D"));
    TagService service(*fdm, who);
    // One record is corrected step by step, so each call gets past the check before it and meets
    // the next: blank number, number taken, wristband taken.
    TagRecord t = Tag(QStringLiteral(" "));
    EXPECT_EQ(service.Add(t).message, QStringLiteral("牌号不能为空！"));
    t.Code = QStringLiteral("001");
    EXPECT_EQ(service.Add(t).message, QStringLiteral("001 在系统已经存在,请重新设置！"));
    t.Code = QStringLiteral("002");
    t.Card = QStringLiteral("0A0B0C0D");
    EXPECT_EQ(service.Add(t).message, QStringLiteral("内部编号已被手牌 001 使用,请重新读卡！"));
    t.Card = QStringLiteral("11223344");
    t.Stopped = true;
    t.TeamMain = true;
    EXPECT_EQ(service.Add(t).message, QStringLiteral("保存成功！"));
    // DeskJP is expected to hold the tag's code 002. Deskkey is 1 because of TeamMain, and Stopped
    // gives status 4 with the text 停用.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Deskstatus, Deskusing, DeskCard, DeskJP, Deskkey FROM Sph WHERE Deskcode = '002'")),
              QStringList{QStringLiteral("4|停用|11223344|002|1")});
    EXPECT_EQ(LogRows(QStringLiteral("单个添加手牌002"), QStringLiteral("SCXG")), 1);
    // The tag's own wristband is no clash when it is saved again.
    t.Stopped = false;
    // The card is still 11223344, now found on tag 002 itself, so the search for a clash has to
    // leave out the tag being saved.
    EXPECT_TRUE(service.Change(t));
    // The right is withdrawn after the service was built and must count at the next call, so the
    // service may not work from an earlier copy of the operator. Tag 001 is free, which leaves the
    // missing right as the only reason to refuse.
    who.OperatorRights.spsz = false;
    EXPECT_EQ(service.Delete(QStringLiteral("001")).message, NoRightText);
}

TEST_P(TagServiceTest, ShoeSlipPrinterGoesToTheKindOnlyWhenChosenAndWanted)
{
    struct Case {
        const char* what;
        const char* printer;
        bool toKind;
        // Tags 001 and 002 are of one kind and 003 is of another. An empty printer clears 001
        // alone even with toKind set, so it cannot wipe the setting of a whole kind.
        QStringList expected;  // Deskcode|DeskPrint
    };
    const Case cases[] = {
        {"printer to the kind", "P2", true, {"001|P2", "002|P2", "003|P0"}},
        {"printer for the tag only", "P2", false, {"001|P2", "002|P1", "003|P0"}},
        {"no printer clears only the tag", "", true, {"001|", "002|P1", "003|P0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fdm->Run(QStringLiteral("DELETE FROM Sph"));
        PutTag(QStringLiteral("001"), 0, QStringLiteral("空闲"));
        PutTag(QStringLiteral("002"), 0, QStringLiteral("空闲"));
        PutTag(QStringLiteral("003"), 0, QStringLiteral("空闲"), QStringLiteral("女宾手牌"));
        // Gives each kind its own starting printer, P1 and P0, so the result shows which rows the
        // change reached. With P2 for the kind, 001 and 002 move to P2 and 003 keeps P0.
        fdm->Run(QStringLiteral("UPDATE Sph SET DeskPrint = 'P1' WHERE Deskkind = ?"), {QStringLiteral("男宾手牌")});
        fdm->Run(QStringLiteral("UPDATE Sph SET DeskPrint = 'P0' WHERE Deskkind = ?"), {QStringLiteral("女宾手牌")});
        TagRecord t = Tag(QStringLiteral("001"));
        t.Printer = QString::fromUtf8(c.printer);
        t.PrinterToKind = c.toKind;
        // The change is made to tag 001 only; what happens to 002 depends on PrinterToKind and on
        // a printer being given.
        ASSERT_TRUE(TagService(*fdm, who).Change(t));
        EXPECT_EQ(Rows(QStringLiteral("SELECT Deskcode, DeskPrint FROM Sph ORDER BY Deskcode")), c.expected);
    }
}

}  // namespace
