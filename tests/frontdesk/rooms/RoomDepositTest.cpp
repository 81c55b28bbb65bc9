#include "../RoomFixture.h"
#include "rooms/RoomDeposits.h"
#include "rooms/RoomHistory.h"
#include "data/RowLocks.h"
#include "tags/TagReturn.h"
#include "support/HeldClock.h"
#include "support/ProgramFolder.h"
#include "support/SlipLayout.h"
#include "support/SqliteSteps.h"
#include "support/StationThread.h"
#include <QSqlQuery>
#include <optional>
#include <vector>

namespace {

// Tag 101 is in use with its room 101; A01 is in use without a room; A02 is free.
class RoomDepositTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run("UPDATE Sph SET Deskstatus = 1, Deskstart = ? WHERE Deskcode IN ('101', 'A01')", {fdm->ServerNow()});
        fdm->Run("UPDATE BFH SET BF_Status = 1, bf_mc = '101' WHERE BF_bm = '101'");
    }
    DepositResult take(const char* amount, const char* method = "现金")
    {
        return TakeDeposit(*fdm, "001", "S01", {"101", "101", QString::fromUtf8(method), QString::fromUtf8(amount), ""});
    }
    // The day's deposits numbered from one up to another settled, in one transaction.
    void settle(int from, int to)
    {
        ASSERT_TRUE(fdm->Transaction([&] {
                           for (int i = from; i < to; ++i)
                               fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES (?, '101', 'Z1', 10)",
                                        {today() + QString::number(i).rightJustified(4, u'0')});
                       }).ok);
    }
    qint64 stepsOfADeposit(const QString& number)
    {
        SqliteSteps steps(*fdm);
        EXPECT_EQ(take("10").id, today() + number);
        return steps.value();
    }
};
DB_TEST_SUITE(RoomDepositTest);

TEST_P(RoomDepositTest, NumbersRunPerDayOverOpenAndSettledDeposits)
{
    const QDateTime now = fdm->ServerNow();
    std::optional<HeldClock> held(std::in_place, now);
    const DepositResult first = take("100");
    held.reset();
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.id, today() + "0000");
    EXPECT_EQ(take("50").id, today() + "0001");
    QSqlQuery row = fdm->Run("SELECT Yfk_djh, Yfk_je, YFk_dycs, Yfk_Zdh, Yfk_Hyid, Yfk_KFH, Yfk_Cj, Yfk_jB FROM BFYfk "
                             "WHERE Yfk_id = ?",
                             {first.id});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), first.id);
    EXPECT_EQ(Money::fromVariant(row.value(1)), Money::fromString("100.00"));
    EXPECT_EQ(row.value(2).toInt(), 1);
    EXPECT_EQ(row.value(3).toString(), "*");
    EXPECT_EQ(row.value(4).toString(), "*");
    EXPECT_EQ(row.value(5).toString(), "101");
    EXPECT_EQ(dateTimeFromSql(row.value(6)), now) << "the server's time";
    EXPECT_EQ(row.value(6), row.value(7));

    // The checkout moved both away: their numbers are not drawn again.
    fdm->Run("INSERT INTO Jz_BFyfk SELECT * FROM BFYfk");
    fdm->Run("DELETE FROM BFYfk");
    EXPECT_EQ(take("20").id, today() + "0002");

    struct Case { const char* amount; const char* method; const char* message; };
    for (const Case& c : {Case{"0", "现金", "付款金额不能为零！"}, Case{"0.00", "现金", "付款金额不能为零！"},
                          Case{"1-2", "现金", "付款金额有误！"}, Case{"5", " ", "请选择付款方式！"}}) {
        SCOPED_TRACE(c.amount);
        const DepositResult refused = take(c.amount, c.method);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, QString::fromUtf8(c.message));
    }
    const DepositResult negative = take("-50");
    ASSERT_TRUE(negative.ok);
    EXPECT_EQ(Money::fromVariant(fdm->Scalar("SELECT Yfk_je FROM BFYfk WHERE Yfk_id = ?", {negative.id})),
              Money::fromString("-50.00"));
    EXPECT_EQ(count("BFYfk"), 2);

    CountDepositPrint(*fdm, negative.id);
    EXPECT_EQ(fdm->Scalar("SELECT YFk_dycs FROM BFYfk WHERE Yfk_id = ?", {negative.id}).toInt(), 2);
    EXPECT_EQ(fdm->Scalar("SELECT SUM(YFk_dycs) FROM BFYfk").toInt(), 3);
}

TEST_P(RoomDepositTest, OnlyATagInUseTakesADeposit)
{
    const QString series = seriesCode();
    // F01 was locked while free: its lock keeps "free" to go back to.
    fdm->Run("UPDATE Sph SET ReDeskstatus = 0, Deskstatus = 2 WHERE Deskcode = 'F01'");
    // The back office stopped B01, and G2 before it was locked: a deposit there would wait for
    // the next guest the tag is issued to.
    fdm->Run("UPDATE Sph SET Deskstatus = 4, Deskusing = ? WHERE Deskcode = 'B01'", {QStringLiteral("停用")});
    fdm->Run("UPDATE Sph SET Deskzsp = 'G2', ReDeskstatus = 4, ReDeskusing = ?, Deskstatus = 2 WHERE Deskcode = 'G2'",
             {QStringLiteral("停用")});
    for (const char* tag : {"A02", "ZZZ", "F01", "B01", "G2"}) {
        SCOPED_TRACE(tag);
        const DepositResult refused = TakeDeposit(*fdm, "001", "S01", {tag, "", "现金", "100", ""});
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, DepositTagNotInUseText.toString());
    }
    EXPECT_EQ(count("BFYfk"), 0);
    EXPECT_EQ(seriesCode(), series);
    // A tag held for its guest after a transfer takes one.
    fdm->Run("UPDATE Sph SET Deskstatus = 4, Deskusing = ? WHERE Deskcode = 'A01'", {QStringLiteral("留牌")});
    EXPECT_TRUE(TakeDeposit(*fdm, "001", "S01", {"A01", "", "现金", "100", ""}).ok);
}

// The deposit window was opened for room 101's guest and left open; meanwhile the guest checked
// out and tag 101 went to the next guest (without the room, or the room went to another tag):
// the window takes nothing, nothing is written and no number is drawn.
TEST_P(RoomDepositTest, AWindowLeftOpenAcrossItsGuestsCheckoutTakesNothing)
{
    const QString series = seriesCode();
    struct Case {
        const char* name;
        const char* room;  // the room's state now
    };
    for (const Case& c : {Case{"room freed, tag issued again", "BF_Status = 0, bf_mc = ''"},
                          Case{"room left dirty", "BF_Status = 5, bf_mc = ''"},
                          Case{"room opened for another tag", "BF_Status = 1, bf_mc = 'A01'"}}) {
        SCOPED_TRACE(c.name);
        fdm->Run(QStringLiteral("UPDATE BFH SET %1 WHERE BF_bm = '101'").arg(QString::fromUtf8(c.room)));
        const DepositResult refused = take("100");
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, DepositRoomLeftText.toString());
    }
    EXPECT_EQ(count("BFYfk"), 0);
    EXPECT_EQ(seriesCode(), series);
}

// Another station frees the tag while the deposit is being taken: the deposit waits for the
// tag's lock and then finds the tag free.
TEST_P(RoomDepositTest, DepositWaitsForAReleaseOfTheTagAndIsRefused)
{
    DepositResult second;
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        LockTagGroup(*fdm, "101");
        fdm->Run("UPDATE Sph SET Deskstatus = 0, Deskstart = NULL WHERE Deskcode = '101'");
    }, [&](TFdm& other) {
        second = TakeDeposit(other, "002", "S02", {"101", "101", "现金", "100", ""});
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, DepositTagNotInUseText.toString());
    EXPECT_EQ(count("BFYfk"), 0);
}

TEST_P(RoomDepositTest, ReturnedTagMustHaveItsDepositsHandedBack)
{
    ASSERT_TRUE(TakeDeposit(*fdm, "001", "S01", {"A01", "", "现金", "100", ""}).ok);
    const TagChange refused = ReturnTag(*fdm, "A01");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, TagHasDepositText.toString());
    EXPECT_EQ(tagRow("A01").value("Deskstatus").toInt(), 1);
    EXPECT_EQ(count("BFYfk"), 1);

    ASSERT_TRUE(TakeDeposit(*fdm, "001", "S01", {"A01", "", "现金", "-100", ""}).ok);
    const TagChange returned = ReturnTag(*fdm, "A01");
    ASSERT_TRUE(returned.ok) << returned.error.toStdString() << returned.message.toStdString();
    EXPECT_EQ(tagRow("A01").value("Deskstatus").toInt(), 0);
    EXPECT_EQ(count("BFYfk"), 0);
}

TEST_P(RoomDepositTest, NumbersOfDepositsHandedBackWithTheirTagAreNotDrawnAgain)
{
    // A01's deposit and its hand-back leave with the tag's return; a slip names each number.
    EXPECT_EQ(TakeDeposit(*fdm, "001", "S01", {"A01", "", "现金", "100", ""}).id, today() + "0000");
    EXPECT_EQ(TakeDeposit(*fdm, "001", "S01", {"A01", "", "现金", "-100", ""}).id, today() + "0001");
    ASSERT_TRUE(ReturnTag(*fdm, "A01").ok);
    ASSERT_EQ(count("BFYfk"), 0);
    EXPECT_EQ(take("30").id, today() + "0002");

    // Also past a settled number above the last one drawn, and on from there.
    fdm->Run("INSERT INTO Jz_BFyfk SELECT * FROM BFYfk");
    fdm->Run("UPDATE Jz_BFyfk SET Yfk_id = ?, Yfk_djh = ?", {today() + "0007", today() + "0007"});
    fdm->Run("DELETE FROM BFYfk");
    EXPECT_EQ(take("40").id, today() + "0008");
    fdm->Run("DELETE FROM BFYfk");
    EXPECT_EQ(take("50").id, today() + "0009");
}

// A number written by other means above the last one drawn, grown past the pattern's width.
TEST_P(RoomDepositTest, ALongerSettledNumberAboveTheLastDrawnIsDrawnPast)
{
    EXPECT_EQ(take("10").id, today() + "0000");
    fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES (?, '101', 'Z1', 10)", {today() + "10005"});
    EXPECT_EQ(take("20").id, today() + "10006");
    EXPECT_EQ(take("30").id, today() + "10007");
}

// The day's settled deposits are read through their key's index: a deposit late in a busy day
// reads no more than one early on, also past the day's ten thousandth deposit, where the day's
// four-digit numbers sort among the five-digit ones.
TEST_P(RoomDepositTest, ADepositLateInTheDayReadsNoMoreThanOneEarlyOn)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "counts SQLite's steps";
    const auto number = [](int serial) { return QString::number(serial).rightJustified(4, u'0'); };
    settle(0, 20);
    EXPECT_EQ(take("10").id, today() + "0020");
    const qint64 early = stepsOfADeposit("0021");
    EXPECT_GT(early, 0);
    int settledFrom = 22;
    for (const int late : {3022, 10050}) {
        SCOPED_TRACE(late);
        settle(settledFrom, late);
        EXPECT_EQ(take("10").id, today() + number(late));
        EXPECT_LT(stepsOfADeposit(number(late + 1)), early + 100) << early << " steps early on";
        settledFrom = late + 2;
    }
}

// A settled number written by other means is never drawn again: the series passes it once it
// draws next to it, where the numbers grow a digit as well.
TEST_P(RoomDepositTest, ASettledNumberTheSeriesReachesIsDrawnPast)
{
    struct Case { const char* lastDrawn; std::vector<const char*> settled; std::vector<const char*> drawn; };
    const Case cases[] = {
        {"9999", {"10000"}, {"10001"}},
        {"10023", {"10024"}, {"10025"}},
        {"10029", {"10030"}, {"10031"}},
        {"10028", {"10035"}, {"10029", "10036"}},
        {"99999", {"100000"}, {"100001"}},
        {"100023", {"10003", "100024"}, {"100025"}},
        {"100099", {"100100"}, {"100101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastDrawn);
        fdm->Run("DELETE FROM BFYfk");
        fdm->Run("DELETE FROM Jz_BFyfk");
        // The day's numbers the series drew, and the last of them still open.
        for (const char* number : {"0000", "1002", "1003", "9998"})
            fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES (?, '101', 'Z1', 10)",
                     {today() + number});
        ASSERT_TRUE(take("10").ok);
        const qint64 last = QString::fromLatin1(c.lastDrawn).toLongLong();
        fdm->Run("UPDATE BFYfk SET Yfk_id = ?, Yfk_djh = ?", {today() + c.lastDrawn, today() + c.lastDrawn});
        fdm->Run("UPDATE NumberSeries SET Counter = ?, LastNumber = ?, NextNumber = ? WHERE SeriesName = 'bfyfk.yfk_id' "
                 "AND Prefix = ?",
                 {last, today() + c.lastDrawn, today() + QString::number(last + 1).rightJustified(4, u'0'), today()});
        for (const char* number : c.settled)
            fdm->Run("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Zdh, Yfk_je) VALUES (?, '101', 'Z1', 10)",
                     {today() + number});
        for (const char* number : c.drawn) EXPECT_EQ(take("10").id, today() + number);
    }
}

TEST_P(RoomDepositTest, HistoryTakesBothEndsOfThePeriodAndFilters)
{
    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0, 0));
    const QDateTime to(QDate(2026, 3, 1), QTime(23, 59, 59));
    fdm->Run("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('T2', ?)", {QStringLiteral("豪华间")});
    struct Stay { const char* id; const char* room; const char* type; QDateTime closed; };
    for (const Stay& s : {Stay{"1", "101", "T1", from}, Stay{"2", "205", "T1", to}, Stay{"3", "110", "T2", to.addSecs(-60)},
                          Stay{"4", "111", "T1", to.addSecs(1)}, Stay{"5", "121", "T1", from.addSecs(-1)}})
        fdm->Run("INSERT INTO BFXf (BFid, BFbm, Bflx, KFsj, BFJz) VALUES (?, ?, ?, ?, ?)",
                 {QString::fromLatin1(s.id), QString::fromLatin1(s.room), QString::fromLatin1(s.type), s.closed.addSecs(-3600),
                  s.closed});
    const auto rooms = [this](RoomHistoryFilter f) {
        QStringList found;
        for (const SlipRow& r : RoomHistoryRows(*fdm, f).rows) found << r.text("BFbm") + u'/' + r.text("BFLB_mc");
        found.sort();
        return found;
    };
    RoomHistoryFilter f{true, QString(), QString(), from, to};
    EXPECT_EQ(rooms(f), (QStringList{"101/标准间", "110/豪华间", "205/标准间"}));
    f.roomText = QStringLiteral("1");
    EXPECT_EQ(rooms(f), (QStringList{"101/标准间", "110/豪华间"}));
    f.typeCode = QStringLiteral("T2");
    EXPECT_EQ(rooms(f), (QStringList{"110/豪华间"}));
    f.roomText = QStringLiteral("'%");
    EXPECT_TRUE(rooms(f).isEmpty());

    // Open stays are chosen by their opening time.
    fdm->Run("UPDATE BFH SET BF_Status = 0, bf_mc = '' WHERE BF_bm = '101'");
    ASSERT_TRUE(OpenRoomWithTags(*fdm, station, request({"101:101"})).ok);
    const QDateTime now = fdm->ServerNow();
    EXPECT_EQ(rooms({false, QString(), QString(), now.addSecs(-60), now.addSecs(60)}), (QStringList{"101/标准间"}));
    EXPECT_TRUE(rooms({false, QString(), QString(), from, to}).isEmpty());

    const SlipJob job = BuildRoomHistoryReport("001", {true, QString(), QString(), from, to}, {});
    EXPECT_EQ(job.data.variables.value("退房时间"), "2026-03-01 00:00:00");
    EXPECT_EQ(job.data.variables.value("退房截止"), "2026-03-01 23:59:59");
    EXPECT_TRUE(job.destination.preview);
}

// The deposit slip on every paper and the history report print whole with the widest figures.
TEST(RoomSlipLayoutTest, DepositSlipAndHistoryReportKeepNumbersWhole)
{
    const auto row = [](std::initializer_list<std::pair<QString, QString>> values) {
        SlipRow r;
        for (const auto& [k, v] : values) r.set(k, v);
        return r;
    };
    QList<SlipJob> jobs;
    for (const char* amount : {"12345.67", "-12345.67"}) {
        const SlipRow deposit = row({{"Yfk_id", "2403050001"}, {"Yfk_Fkfs", "会员卡支付"}, {"Yfk_je", amount},
                                     {"Yfk_Sph", "A1088"}, {"Yfk_Cj", "2024-03-05 21:07:09"}, {"Yfk_KFH", "8001"},
                                     {"Yfk_Remark", "押金备注较长的一段文字"}});
        for (const char* paper : {"58", "76", "80", ""}) {
            StationPrinting station = StationPrinting::fromRow(row({{"Sy_bt1", "碧水温泉洗浴中心"}, {"Sy_wz1", "谢谢惠顾"}}));
            station.paper = QString::fromLatin1(paper);
            jobs << BuildDepositSlip(station, "A01", {{deposit, deposit}, {}, {}, {}});
        }
    }
    const SlipRow stay = row({{"BFbm", "8001"}, {"BFLB_mc", "豪华包房"}, {"Bfsph", "A1088"}, {"KFsj", "2024-03-05 09:05:00"},
                              {"BFJz", "2024-03-05 21:07:09"}, {"BFCzy", "A01"}, {"BfKH", "欧阳文华"},
                              {"BFzdh", "2403050007"}, {"BFBZ", "老客户"}});
    jobs << BuildRoomHistoryReport("A01", {true, {}, {}, QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                           QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))},
                                   {{stay, stay}, {}, {}, {}});
    for (const SlipJob& job : jobs) {
        QString error;
        QStringList unknown;
        const std::optional<RenderedSlip> slip = RenderSlipJob(job, BuiltProgramFolder(), &error, &unknown);
        ASSERT_TRUE(slip.has_value()) << error.toStdString();
        EXPECT_TRUE(unknown.isEmpty()) << job.templateFile.toStdString() << ": " << unknown.join(' ').toStdString();
        const QStringList faults = SlipLayoutFaults(*slip);
        EXPECT_TRUE(faults.isEmpty()) << job.templateFile.toStdString() << ":\n" << faults.join(u'\n').toStdString();
    }
}

}  // namespace
