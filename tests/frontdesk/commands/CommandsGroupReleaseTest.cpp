/*
 * Checks the release of a tag group that has no booked lines, from one station and with two
 * stations at once. The tests change rows through fdm, call FreeEmptyTagGroup for the main tag,
 * then read the tag rows and the scratch table back. ReadTagGroup is asked along the way for the
 * facts that forbid a release: open lines, a room, deposits not yet handed back. SetUp must have
 * run first, because the refusal tests rely on its OLD row to show that the scratch table was left
 * as it was. The racing tests go through whileHeld, which keeps one station's transaction open
 * while another station tries to act.
 */
#include "../BookingFixture.h"
#include "booking/ItemBooking.h"
#include "booking/TagIssue.h"
#include "commands/EmptyGroupRelease.h"
#include "slips/SlipSource.h"
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// The fixture's group G1 (main) + G2 is in use without lines.
class CommandsGroupReleaseTest : public BookingTest {
protected:
    void SetUp() override
    {
        // The base class opens the database and may skip or fail; the statements below would then
        // have no usable fdm, hence the return.
        BookingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The condition is on Deskzsp, so G1 and G2 both get a start time, a ktr and a remark. A
        // release then has something to clear on each of them.
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskstart = ?, ktr = ?, Remark = ? WHERE Deskzsp = ?"),
                 {fdm->ServerNow(), QStringLiteral("001"), QStringLiteral("门口"), QStringLiteral("G1")});
        // What the operator's scratch table held before: a bill being settled.
        fdm->CreateScratchTable(scratch, QStringLiteral("Fth %1").arg(fdm->Dialect().text(20)));
        // OLD is a marker: it must survive a refused or failed release and must be gone after a
        // successful one.
        fdm->Run(QStringLiteral("INSERT INTO %1 (Fth) VALUES ('OLD')").arg(scratch));
    }
    void bookLineOnGroup()
    {
        // The line lies on the member G2 while xfhb names the main tag G1, so a check that looked
        // only at lines on G1 itself would miss it.
        fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fth, xfhb) VALUES ('2401010001', 'G2', 'G1')"));
    }
    QStringList scratchTags() const
    {
        QStringList tags;
        // The order is fixed here because the tests compare the whole list, and SQL promises no
        // row order without it.
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT Fth FROM %1 ORDER BY Fth").arg(scratch));
        while (q.next()) tags << q.value(0).toString();
        return tags;
    }
    void expectGroupInUse() const
    {
        // Both rows must still hang on G1 and still carry the ktr that SetUp wrote, so a release
        // that was only half undone is noticed as well.
        for (const char* tag : {"G1", "G2"}) {
            const QSqlRecord row = tagRow(QString::fromLatin1(tag));
            SCOPED_TRACE(tag);
            EXPECT_EQ(row.value("Deskstatus").toInt(), 1);
            EXPECT_EQ(row.value("Deskusing").toString(), "占用");
            EXPECT_EQ(row.value("Deskzsp").toString(), "G1");
            EXPECT_EQ(row.value("ktr").toString(), "001");
        }
    }
    // Runs `held` on this station inside a transaction left open while a second station (its
    // own connection, in its own thread) runs `other`; the second must wait for the commit.
    void whileHeld(const std::function<void()>& held, const std::function<void(TFdm&)>& other)
    {
        // Set by the second station's thread and read by this one while both run, hence atomic.
        std::atomic<bool> otherDone{false};
        std::thread station2;
        const TxResult tx = fdm->Transaction([&] {
            // This runs before the second station starts, so the locks are already taken when the
            // other one tries. A failed ASSERT inside held leaves only that lambda, and the thread
            // below is started all the same.
            held();
            station2 = std::thread([&] {
                // A Qt SQL connection may be used only in the thread that created it, so the
                // second station is built and connected here and not outside.
                TFdm second(exeDir());
                if (second.Connect()) other(second);
                else ADD_FAILURE() << second.LastError().toStdString();
                otherDone = true;
            });
            QThread::msleep(300);  // room for the second station to act too early
            EXPECT_FALSE(otherDone.load()) << "the second station did not wait for the lock";
        });
        // Joining has to wait until the transaction has ended: inside it, the second station would
        // be waiting for the commit and the commit for the second station. The callers read the
        // results filled in by other only after this join.
        if (station2.joinable()) station2.join();
        // Stands after the join because ASSERT returns from the function, and destroying a
        // std::thread that is still joinable ends the whole program.
        ASSERT_TRUE(tx.ok) << tx.error.toStdString();
    }
    ItemBooking cola(const QString& tag) const
    {
        ItemBooking b;
        b.tag = tag;
        b.item = QStringLiteral("YL01");
        b.quantity = Quantity::fromInt(1);
        return b;
    }
    // Initialised with the fixture object, before SetUp runs, so the table created there and the
    // one named in each test are the same.
    const QString scratch = TFdm::ScratchTableName(QStringLiteral("001"));
};
DB_TEST_SUITE(CommandsGroupReleaseTest);

TEST_P(CommandsGroupReleaseTest, TheGroupOfATagIsReadThroughItsMainTag)
{
    // Asked with blanks around the code and for the member, not the main tag; the answer must
    // still be the group of G1. Each code in codes has its own pair of bars, so a search for |G1|
    // cannot hit a longer code such as G10.
    const TagGroupInfo group = ReadTagGroup(*fdm, QStringLiteral(" G2 "));
    EXPECT_TRUE(group.found);
    EXPECT_EQ(group.mainTag, "G1");
    EXPECT_EQ(group.codes, "|G1||G2|");
    EXPECT_EQ(group.remark, "门口");
    EXPECT_FALSE(group.hasOpenLines);

    bookLineOnGroup();
    // The line was booked on G2 and the question is put for G1: open lines count for the whole
    // group.
    EXPECT_TRUE(ReadTagGroup(*fdm, QStringLiteral("G1")).hasOpenLines);
    EXPECT_FALSE(ReadTagGroup(*fdm, QStringLiteral("NONE")).found);
}

TEST_P(CommandsGroupReleaseTest, AGroupWithoutLinesBecomesFreeAndListedForTheShoeSlips)
{
    const GroupReleaseResult r = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.codes, "|G1||G2|");
    for (const char* tag : {"G1", "G2"}) {
        const QSqlRecord row = tagRow(QString::fromLatin1(tag));
        SCOPED_TRACE(tag);
        EXPECT_EQ(row.value("Deskstatus").toInt(), 0);
        EXPECT_EQ(row.value("Deskusing").toString(), "空闲");
        // Each tag is its own main tag again, so the group is dissolved and not merely marked
        // free. G2 goes from G1 back to G2.
        EXPECT_EQ(row.value("Deskzsp").toString(), QString::fromLatin1(tag));
        EXPECT_TRUE(row.value("Deskstart").isNull());
        EXPECT_EQ(row.value("ktr").toString(), "");
        EXPECT_EQ(row.value("Remark").toString(), "");
    }
    // A tag outside the group must not be touched by the release.
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value("Deskzsp").toString(), "A01");
    // The list replaces what the table held: OLD is gone and only the released tags remain.
    EXPECT_EQ(scratchTags(), (QStringList{"G1", "G2"}));

    // The shoe slips read the list as they read a settled group.
    SqlSlipSource source(*fdm);
    const QList<ShoeTag> shoes = source.ShoeTags(scratch);
    ASSERT_EQ(shoes.size(), 2);
    EXPECT_EQ(shoes[0].tag, "G1");
    EXPECT_EQ(shoes[1].status, 0);
}

// A tag the back office stopped is no guest's: releasing it keeps its stop.
TEST_P(CommandsGroupReleaseTest, AStoppedTagKeepsItsStopThroughARelease)
{
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4, Deskusing = ? WHERE Deskcode = 'B01'"), {QStringLiteral("停用")});
    const GroupReleaseResult r = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("B01"));
    // A stopped tag is no reason to refuse: the call succeeds and simply leaves the status alone.
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QSqlRecord row = tagRow(QStringLiteral("B01"));
    EXPECT_EQ(row.value("Deskstatus").toInt(), 4);
    EXPECT_EQ(row.value("Deskusing").toString(), "停用");

    // A stopped member (as an old site may hold it) keeps its stop too, and is left alone.
    fdm->Run(QStringLiteral("UPDATE Sph SET Deskstatus = 4, Deskusing = ? WHERE Deskcode = 'G2'"), {QStringLiteral("停用")});
    const GroupReleaseResult group = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1"));
    ASSERT_TRUE(group.ok) << group.error.toStdString();
    const QSqlRecord member = tagRow(QStringLiteral("G2"));
    EXPECT_EQ(member.value("Deskstatus").toInt(), 4);
    EXPECT_EQ(member.value("Deskusing").toString(), "停用");
    // The stopped member still leaves the group: its Deskzsp goes from G1 to its own code,
    // otherwise it would hang on a main tag that is now free.
    EXPECT_EQ(member.value("Deskzsp").toString(), "G2");
    EXPECT_EQ(tagRow(QStringLiteral("G1")).value("Deskstatus").toInt(), 0);
    // Only tags that were really set free are listed, so the stopped G2 is absent.
    EXPECT_EQ(scratchTags(), QStringList{"G1"});
}

TEST_P(CommandsGroupReleaseTest, AGroupWithLinesIsRefusedAndKept)
{
    bookLineOnGroup();
    const GroupReleaseResult r = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "该牌已经有消费，不能转为空闲！");
    // A refusal by rule fills message and leaves error empty; error is for failures of the
    // database, as the test with the blocking trigger shows.
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.codes.isEmpty());
    expectGroupInUse();
    EXPECT_EQ(scratchTags(), QStringList{"OLD"});
}

TEST_P(CommandsGroupReleaseTest, AGroupThatHoldsARoomOrChangedIsRefusedAndKept)
{
    // change is the SQL that spoils the release, message the refusal expected for it, and
    // holdsARoom what ReadTagGroup must say at that moment.
    struct Case { QString change; QString message; bool holdsARoom; };
    // The room is tried on the member and on the main tag, since either one must hold back the
    // whole group. In the third case G1 points to A01, so it no longer leads the group the caller
    // asked to release.
    const QList<Case> cases{
        {QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S1', '101', 'G2')"),
         QStringLiteral("该牌已开房，不能转为空闲！"), true},
        {QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES ('S2', '101', 'G1')"),
         QStringLiteral("该牌已开房，不能转为空闲！"), true},
        // The main tag was merged into another group since the operator was asked.
        {QStringLiteral("UPDATE Sph SET Deskzsp = 'A01' WHERE Deskcode = 'G1'"),
         QStringLiteral("该牌已被其他站点修改，请刷新后再试！"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.toStdString());
        fdm->Run(c.change);
        // Read through G2, whose Deskzsp stays G1 in all three cases. The merged case must report
        // no room, which shows that its refusal has another cause.
        EXPECT_EQ(ReadTagGroup(*fdm, QStringLiteral("G2")).holdsARoom, c.holdsARoom);
        const GroupReleaseResult r = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(scratchTags(), QStringList{"OLD"});
        // Only the status of G2 is compared here, because in the third case G1 hangs on A01 until
        // the rows are put back below.
        EXPECT_EQ(tagRow(QStringLiteral("G2")).value("Deskstatus").toInt(), 1);
        // Both undo statements run after each case, whichever of them it needed, so the next case
        // starts from the group as SetUp left it.
        fdm->Run(QStringLiteral("DELETE FROM TBFXf"));
        fdm->Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G1' WHERE Deskcode = 'G1'"));
    }
    // Possible only now that Deskzsp of G1 is restored; it would fail inside the loop for the
    // merged case.
    expectGroupInUse();
}

TEST_P(CommandsGroupReleaseTest, AGroupWithOpenDepositsIsRefusedAndOneWithDepositsHandedBackIsFreedWithoutThem)
{
    const auto deposit = [&](const char* id, const char* tag, int yuan) {
        fdm->Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh, Yfk_KFH) VALUES (?, ?, ?, '*', '801')"),
                 {QLatin1String(id), QLatin1String(tag), Money::fromYuan(yuan).toVariant()});
    };
    // 500 paid in and 200 handed back leave 300 open, so the group still holds a deposit. It lies
    // on G2 and is found through G1.
    deposit("D1", "G2", 500);
    deposit("D2", "G2", -200);
    EXPECT_TRUE(ReadTagGroup(*fdm, QStringLiteral("G1")).holdsDeposits);
    const GroupReleaseResult refused = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "该牌有押金未退，不能转为空闲！");
    EXPECT_TRUE(refused.error.isEmpty());
    expectGroupInUse();
    EXPECT_EQ(scratchTags(), QStringList{"OLD"});
    // A refused release must not delete deposit rows either.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM BFYfk")).toInt(), 2);

    // 500 - 200 - 300 = 0: nothing is owed any more, although three rows exist. The sum decides,
    // not the presence of rows.
    deposit("D3", "G2", -300);
    EXPECT_FALSE(ReadTagGroup(*fdm, QStringLiteral("G1")).holdsDeposits);
    const GroupReleaseResult freed = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1"));
    ASSERT_TRUE(freed.ok) << freed.message.toStdString() << freed.error.toStdString();
    EXPECT_EQ(tagRow(QStringLiteral("G2")).value("Deskstatus").toInt(), 0);
    // The settled rows go with the release, so the next guest on G2 does not start with them.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM BFYfk")).toInt(), 0) << "handed-back deposits left on a free tag";
}

TEST_P(CommandsGroupReleaseTest, ABookingRacingTheReleaseLeavesNoLineOnAFreeTag)
{
    BookingResult booked;
    // The release holds its locks first. The booking has to wait, and after the commit it finds G2
    // free and must refuse; had it checked the tag before waiting, it would put a line on a free
    // tag.
    whileHeld([&] { ASSERT_TRUE(FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1")).ok); },
              [&](TFdm& second) { booked = BookItem(second, {QStringLiteral("002"), QStringLiteral("01"), false},
                                                    cola(QStringLiteral("G2"))); });
    EXPECT_FALSE(booked.ok);
    EXPECT_EQ(booked.message, "该手牌未在使用中，不能加单！");
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(tagRow(QStringLiteral("G2")).value("Deskstatus").toInt(), 0);
}

TEST_P(CommandsGroupReleaseTest, AReleaseRacingABookingKeepsTheGroup)
{
    GroupReleaseResult released;
    // The reverse order: the booking is uncommitted while the release waits, so the release must
    // look for lines after it has the lock. A check made earlier would find none and free a tag
    // with a line on it.
    whileHeld([&] { ASSERT_TRUE(BookItem(*fdm, desk, cola(QStringLiteral("G2"))).ok); },
              [&](TFdm& second) { released = FreeEmptyTagGroup(second, scratch, QStringLiteral("G1")); });
    EXPECT_FALSE(released.ok);
    EXPECT_EQ(released.message, "该牌已经有消费，不能转为空闲！");
    EXPECT_EQ(linesOn(QStringLiteral("G2")).size(), 1);
    expectGroupInUse();
}

TEST_P(CommandsGroupReleaseTest, ATagJoiningAGroupBeingReleasedIsRefused)
{
    BookingResult issued;
    // A01 asks to join G1 while G1 is being freed. Without the wait, A01 could end up in use under
    // a main tag that is free.
    whileHeld([&] { ASSERT_TRUE(FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1")).ok); },
              [&](TFdm& second) { issued = IssueTag(second, {QStringLiteral("002"), QStringLiteral("01"), false},
                                                    QStringLiteral("A01"), QString(), QStringLiteral("G1")); });
    EXPECT_FALSE(issued.ok);
    EXPECT_EQ(issued.message, "主手牌未在使用中，不能加入该组！");
    // The refusal must leave the joining tag as it was, not in use on its own.
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value("Deskstatus").toInt(), 0);
    EXPECT_EQ(lineCount(), 0);
}

TEST_P(CommandsGroupReleaseTest, AFailureWhileFreeingLeavesTagsAndScratchTableAsTheyWere)
{
    // The trigger makes any UPDATE of Sph fail, while the scratch table can still be written. It
    // is created in the test and not earlier, because SetUp updates Sph itself. Postgres needs a
    // function for the trigger to call; the other branch raises the error in the trigger body.
    if (kind() == DbKind::Postgres) {
        fdm->Run(QStringLiteral("CREATE FUNCTION refuse_update() RETURNS trigger AS "
                                "'BEGIN RAISE EXCEPTION ''blocked''; END' LANGUAGE plpgsql"));
        fdm->Run(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON Sph FOR EACH ROW "
                                "EXECUTE FUNCTION refuse_update()"));
    } else {
        fdm->Run(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON Sph "
                                "BEGIN SELECT RAISE(ABORT, 'blocked'); END"));
    }
    const GroupReleaseResult r = FreeEmptyTagGroup(*fdm, scratch, QStringLiteral("G1"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "手牌转为空闲失败！");
    // The operator gets the fixed text in message, and the database's own words are kept apart in
    // error.
    EXPECT_TRUE(r.error.contains("blocked")) << r.error.toStdString();
    expectGroupInUse();
    // The refill of the scratch table and the update of the tags must stand or fall together, so
    // OLD is back or was never removed.
    EXPECT_EQ(scratchTags(), QStringList{"OLD"});
}

TEST_P(CommandsGroupReleaseTest, AnUnsafeScratchTableNameChangesNothing)
{
    const GroupReleaseResult r = FreeEmptyTagGroup(*fdm, QStringLiteral("Ls; DROP TABLE Sph"), QStringLiteral("G1"));
    EXPECT_FALSE(r.ok);
    // This reads both rows from Sph, so it also shows that the table is still there.
    expectGroupInUse();
}

TEST_P(CommandsGroupReleaseTest, AGroupKeptInUseCanStillBeListedForTheShoeSlips)
{
    // Fills the same list as a release does, replacing OLD, but leaves the status, the group and
    // the ktr of the tags alone.
    ListGroupForShoeSlips(*fdm, scratch, QStringLiteral("G1"));
    EXPECT_EQ(scratchTags(), (QStringList{"G1", "G2"}));
    expectGroupInUse();
}

}  // namespace
