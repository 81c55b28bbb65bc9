#include "../SettingsFixture.h"
#include "data/RowLocks.h"
#include "support/StationThread.h"
#include "tags/TagService.h"
#include <atomic>

namespace {

// A till holds the group of A001 (A001, A002) and is about to issue A005 into it, locking A005
// after A001 as every till does. The back office meanwhile gives A005's printer to every tag of
// its kind.
class TagLockOrderTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [code, main, status, kind] :
             {std::tuple{"A001", "A001", 1, "男宾手牌"}, {"A002", "A001", 1, "男宾手牌"}, {"A005", "A005", 0, "男宾手牌"},
              {"A009", "A009", 0, "女宾手牌"}})
            fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskzsp, Deskstatus, Deskusing, Deskkind, DeskPrint) "
                                    "VALUES (?, ?, ?, ?, ?, 'P1')"),
                     {QString::fromLatin1(code), QString::fromLatin1(main), status,
                      status == 0 ? QStringLiteral("空闲") : QStringLiteral("使用"), QString::fromUtf8(kind)});
    }
};
DB_TEST_SUITE(TagLockOrderTest);

// Waiting for the till's A001, the back office holds no tag above it: the till takes A005 at
// once and no change is undone for a deadlock; then the back office's change goes through whole.
TEST_P(TagLockOrderTest, PrinterToEveryTagOfTheKindWaitsForATillsGroupHoldingNothingAbove)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    std::atomic<bool> holdingGroup{false}, go{false};
    TxResult till;
    int tillTries = 0;
    StationThread tillStation(exeDir(), [&](TFdm& station) {
        till = station.Transaction([&] {
            ++tillTries;
            LockTagGroup(station, QStringLiteral("A002"));
            holdingGroup = true;
            WaitFor(go);
            LockTagGroups(station, {QStringLiteral("A005"), QStringLiteral("A001")});
        });
    });
    ASSERT_TRUE(WaitFor(holdingGroup));
    SettingsResult change;
    StationThread backOffice(exeDir(), [&](TFdm& station) {
        TagRecord tag;
        tag.Code = QStringLiteral("A005");
        tag.Kind = QStringLiteral("男宾手牌");
        tag.Area = QStringLiteral("01");
        tag.Printer = QStringLiteral("P9");
        tag.PrinterToKind = true;
        change = TagService(station, who).Change(tag);
    });
    ASSERT_TRUE(IsWaitingForALock(*fdm, backOffice.backendPid()));
    const TxResult probe = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskcode = 'A005' FOR UPDATE NOWAIT"));
    });
    EXPECT_TRUE(probe.ok) << "the waiting back office holds A005: " << probe.error.toStdString();
    go = true;
    tillStation.join();
    backOffice.join();
    EXPECT_TRUE(till.ok) << till.error.toStdString();
    EXPECT_EQ(tillTries, 1);
    EXPECT_TRUE(change.ok) << change.message.toStdString() << change.error.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Deskcode, DeskPrint FROM Sph ORDER BY Deskcode")),
              (QStringList{"A001|P9", "A002|P9", "A005|P9", "A009|P1"}));
}

}  // namespace
