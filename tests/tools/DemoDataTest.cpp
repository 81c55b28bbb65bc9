/*
 * Builds the demo site in a database without a schema and checks it from two sides: the rows must
 * agree with each other, and the real room, deposit and checkout code must be able to work on
 * them. Further runs of the maker show that a database which already has a schema version is left
 * as it is. The tests compare with the codes and counts written in the demo loader, so a change
 * there may need one here.
 */
#include "support/DbFixture.h"
#include "DemoData.h"
#include "checkout/Settle.h"
#include "data/Schema.h"
#include "rooms/RoomChange.h"
#include "rooms/RoomDeposits.h"
#include "rooms/RoomOpening.h"
#include "rooms/RoomStateChange.h"

class MakeDemoDbTest : public DbTest {
protected:
    // MakeDemoDatabase loads its rows only at schema version 0, so the fixture must not prepare a
    // schema first.
    bool withSchema() const override { return false; }
    int count(const QString& sql, const SqlParams& params = {}) { return fdm->Scalar(sql, params).toInt(); }
};
DB_TEST_SUITE(MakeDemoDbTest);

TEST_P(MakeDemoDbTest, ANewDatabaseGetsTheDemoSiteAndAnExistingOneIsLeftAlone)
{
    QString message;
    ASSERT_TRUE(MakeDemoDatabase(exeDir(), &message)) << message.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());

    EXPECT_EQ(count("SELECT COUNT(DISTINCT Deskkind) FROM Sph WHERE DeskDepart = '0000'"), 6);
    // A lower bound, so tags can be added freely: the loader makes 12 + 8 + 4 + 4 + 2 + 2 = 32 by
    // kind and 6 more for the rooms.
    EXPECT_GE(count("SELECT COUNT(*) FROM Sph"), 24);
    // Every admission item of a tag kind resolves to an item and its category, as the issue books it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Jbxmsz, Xfxm, xmlb WHERE kinid = xmlb AND Xmbm = jbxmbm AND xmmp = 1"),
              count("SELECT COUNT(*) FROM Jbxmsz"));
    // Items name their unit by its text, not by a code, so a spelling that differs from the unit
    // table would show here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Xfxm WHERE Xmdw NOT IN (SELECT dwmc FROM jldw)"), 0);
    // One billing scheme for each FeeBZ from 0 to 5.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT FeeBZ) FROM Time_Fee"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BFH WHERE BF_Fee NOT IN (SELECT Time_code FROM Time_Fee)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hy, zkfs WHERE hy.hydj = zkfs.zkfsbm AND djLb = 'VIP'"), 2);
    EXPECT_EQ(Money::fromVariant(fdm->Scalar("SELECT czje FROM hy WHERE hyfl = 'CZ'")), Money::fromYuan(1000));
    // Each card's ledger adds up: opening balance + what its top-ups credited - what it paid.
    QSqlQuery cards = fdm->Run("SELECT Id, czje, Kcsje, xfze FROM hy");
    while (cards.next()) {
        Money credited;
        QSqlQuery topUps = fdm->Run("SELECT Czczje FROM hycz WHERE CzHyId = ?", {cards.value(0)});
        while (topUps.next()) credited += Money::fromVariant(topUps.value(0));
        // For the stored-value card this is 0 + 1000 - 0 = 1000; the discount card has no top-up
        // and stays at 0.
        EXPECT_EQ(Money::fromVariant(cards.value(1)),
                  Money::fromVariant(cards.value(2)) + credited - Money::fromVariant(cards.value(3)))
            << cards.value(0).toString().toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM zkfs WHERE djLb = 'NORMAL' AND jzxz = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cus_Gz WHERE Cuszt = ?", {QStringLiteral("有效")}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ygzl WHERE ygzw IN ('JS', 'FW')"), 4);

    // The second run also returns true, since an existing database is no failure; only the message
    // and the unchanged count tell that nothing was loaded.
    const int tags = count("SELECT COUNT(*) FROM Sph");
    ASSERT_TRUE(MakeDemoDatabase(exeDir(), &message)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("没有做任何改动"))) << message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sph"), tags);
}

TEST_P(MakeDemoDbTest, ADatabaseOfAnotherSchemaGetsNoDemo)
{
    QString message;
    // Applying the first migration alone gives version 1, which is neither empty nor the latest.
    // The maker must then neither load rows nor bring the schema up to date.
    ASSERT_TRUE(PrepareSchemaWith(*fdm, {Migrations().front()}, &message)) << message.toStdString();
    ASSERT_TRUE(MakeDemoDatabase(exeDir(), &message)) << message.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), 1);
    EXPECT_FALSE(fdm->TableExists("Sph"));
}

// What a newcomer tries first on the demo: open a room with the tag of its number, add a tag,
// move to another room with that room's tag, take a deposit and check the group out.
TEST_P(MakeDemoDbTest, ARoomIsOpenedChangedAndCheckedOutOnTheDemo)
{
    QString message;
    ASSERT_TRUE(MakeDemoDatabase(exeDir(), &message)) << message.toStdString();
    // The inner join drops a room that lacks a free tag of its own number in its own area, so
    // equal counts mean that each room can be opened.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BFH h JOIN Sph s ON s.Deskcode = h.BF_bm AND s.DeskDepart = h.BF_syd "
                    "WHERE s.Deskstatus = 0"),
              count("SELECT COUNT(*) FROM BFH"));
    const QString area = QStringLiteral("0000"), operatorCode = QStringLiteral("Admin");
    const auto schemeOf = [this](const char* room) {
        return fdm->Scalar("SELECT BF_Fee FROM BFH WHERE BF_bm = ?", {QString::fromLatin1(room)}).toString();
    };

    RoomOpeningRequest open;
    open.rows = {{QStringLiteral("101"), QStringLiteral("101")}};
    // The scheme is read from the room's row, so the test follows the loader when a room is given
    // another one.
    open.scheme = schemeOf("101");
    open.reminderMinutes = QStringLiteral("15");
    const RoomOpeningResult opened = OpenRoomWithTags(*fdm, {operatorCode, area}, open);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString() << opened.error.toStdString();
    EXPECT_EQ(AppendTagsToGroup(*fdm, {operatorCode, area, false}, "101", {"A001"}).issued, QStringList{"A001"});

    RoomChangeRequest change;
    change.oldRoom = QStringLiteral("101");
    change.newRoom = change.newTag = QStringLiteral("102");
    change.scheme = schemeOf("102");
    change.reason = QStringLiteral("客人要求换房");
    const RoomChangeResult changed = ChangeRoom(*fdm, operatorCode, 0, change);
    ASSERT_TRUE(changed.ok) << changed.message.toStdString() << changed.error.toStdString();
    // The deposit is taken on 102, because the group has left 101 by now.
    const DepositResult deposit = TakeDeposit(*fdm, operatorCode, area, {"102", "102", "现金", "500", "房间押金"});
    ASSERT_TRUE(deposit.ok) << deposit.message.toStdString() << deposit.error.toStdString();

    BillRequest bill;
    bill.groupMainTag = QStringLiteral("102");
    bill.areaCode = area;
    SettleRequest settle;
    settle.bill = BuildBill(*fdm, bill);
    EXPECT_EQ(settle.bill.deposit, Money::fromYuan(500));
    // Each code stands between its own bars. Tag 101 is gone after the move, and A001, added while
    // the group was still in 101, has come along.
    EXPECT_EQ(settle.bill.tagCodes, "|A001||102|");
    settle.groupMainTag = settle.checkoutTag = bill.groupMainTag;
    settle.scratchTableName = TFdm::ScratchTableName(operatorCode);
    settle.operatorCode = operatorCode;
    settle.stationCode = area;
    // Paying exactly the balance keeps the test independent of the prices and of what the schemes
    // charge.
    settle.cash = settle.bill.balance;
    const SettleResult settled = Settle(*fdm).Run(settle);
    ASSERT_TRUE(settled.ok) << settled.message.toStdString();

    EXPECT_EQ(count("SELECT COUNT(*) FROM BFH WHERE BF_Status <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sph WHERE Deskstatus <> 0"), 0);
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TLbxf") + count("SELECT COUNT(*) FROM BFYfk") + count("SELECT COUNT(*) FROM TBFXf"), 0);
    // The deposit and the room's record are now found under the bill number, both for room 102.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Jz_BFyfk WHERE Yfk_Zdh = ? AND Yfk_KFH = '102'", {settled.billNumber}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BFXf WHERE BFzdh = ? AND BFbm = '102'", {settled.billNumber}), 1);
}
