#include "HandoverRows.h"
#include "handover/ShiftHandover.h"
#include "data/RowLocks.h"
#include "support/HeldClock.h"
#include "support/StationThread.h"
#include <memory>
#include <optional>

namespace {
const QDateTime kStart(QDate(2024, 3, 5), QTime(8, 0, 0));
const QDateTime kEnd(QDate(2024, 3, 5), QTime(20, 0, 0));
const QDate kStationDate(2024, 3, 5);
}  // namespace

class HandoverServiceTest : public DbTest {
protected:
    HandoverRows rows() { return HandoverRows{*fdm}; }
    ShiftHandover handover(const QString& op = QStringLiteral("A01"))
    {
        return ShiftHandover(*fdm, op, QStringLiteral("0000"));
    }
    // Another station draws the next handover number and holds it until release says so.
    std::unique_ptr<StationThread> holdHandoverNumber(const std::atomic<bool>& release)
    {
        auto holding = std::make_shared<std::atomic<bool>>(false);
        auto numbers = std::make_unique<StationThread>(exeDir(), [holding, &release](TFdm& other) {
            other.Transaction([&] {
                other.NextDocNumber(QStringLiteral("Hbid"), QStringLiteral("hbgl"), ShiftHandover::NumberPrefix(kStationDate),
                                    QStringLiteral("0000"));
                *holding = true;
                WaitFor(release);
                throw DbError(QStringLiteral("not kept"));
            });
        });
        EXPECT_TRUE(WaitFor(*holding));
        return numbers;
    }
};
DB_TEST_SUITE(HandoverServiceTest);

// A row of the period is stamped, and so is a row timed before it that no handover took (a bill
// re-settled after its shift was handed over); a row handed over already keeps its number.
TEST_P(HandoverServiceTest, StampsEveryRowOfThePeriodWhoeverBookedIt)
{
    HandoverRows r = rows();
    struct Case { const char* key; QDateTime at; const char* handedOver; bool inPeriod; };
    const Case cases[] = {
        {"AT_START", kStart, "2024020007", false},
        {"BEFORE_START_OPEN", kStart.addSecs(-3600), nullptr, true},
        {"AT_START_OPEN", kStart, nullptr, true},
        {"AFTER_START", kStart.addSecs(1), nullptr, true},
        {"AT_END", kEnd, nullptr, true},
        {"AFTER_END", kEnd.addSecs(1), nullptr, false},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        r.Bill(key, c.at, QStringLiteral("B02"));  // another operator's bill
        r.Member(key, c.at);
        r.TopUp(key, c.at, "10.00", "10.00");
        if (c.handedOver) r.HandedOver(key, QString::fromLatin1(c.handedOver));
    }

    const HandoverOutcome out = handover().HandOver(kStart, kEnd, kStationDate);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.number, "2024030000");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const QString want = c.inPeriod ? out.number : c.handedOver ? QString::fromLatin1(c.handedOver) : QStringLiteral("*");
        EXPECT_EQ(r.Mark("Jzzd", "jbbc", "Zdh", key), want);
        EXPECT_EQ(r.Mark("lbxf", "jbbc", "JZdh", key), want);
        EXPECT_EQ(r.Mark("BFXf", "BFjbbc", "Bfzdh", key), want);
        EXPECT_EQ(r.Mark("JzSph", "spjbbc", "spzdh", key), want);
        EXPECT_EQ(r.Mark("Fkmx", "jbbc", "fkZdh", key), want);
        EXPECT_EQ(r.Mark("Ygtcmx", "Tcjbbc", "tczdh", key), want);
        EXPECT_EQ(r.Mark("hy", "jbbc", "Id", key), want);
        EXPECT_EQ(r.Mark("hycz", "Czjbbc", "Czdh", key), want);
        if (c.inPeriod) {
            EXPECT_EQ(dateTimeFromSql(fdm->Scalar("SELECT jbsj FROM Jzzd WHERE Zdh=?", {key})), kEnd);
        }
    }
    QSqlQuery h = fdm->Run("SELECT Hbid, begtime, endtime, jbgh FROM hbgl");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), out.number);
    EXPECT_EQ(dateTimeFromSql(h.value(1)), kStart);
    EXPECT_EQ(dateTimeFromSql(h.value(2)), kEnd);
    EXPECT_EQ(h.value(3).toString(), "A01");
    EXPECT_FALSE(h.next());
}

TEST_P(HandoverServiceTest, NumbersFollowTheStationMonth)
{
    EXPECT_EQ(ShiftHandover::NumberPrefix(QDate(2031, 7, 31)), "203107");
    ShiftHandover a = handover();
    EXPECT_EQ(a.HandOver(kStart, kEnd, kStationDate).number, "2024030000");
    EXPECT_EQ(handover("B02").HandOver(kStart, kEnd, kStationDate).number, "2024030001");
    EXPECT_EQ(a.HandOver(kEnd, kEnd.addDays(1), QDate(2024, 4, 1)).number, "2024040000");
}

TEST_P(HandoverServiceTest, RefusesToHandOverThePeriodAgain)
{
    rows().Bill("B1", kStart.addSecs(60));
    ShiftHandover a = handover();
    ASSERT_TRUE(a.HandOver(kStart, kEnd, kStationDate).ok);
    EXPECT_TRUE(a.AlreadyHandedOver(kStart));
    EXPECT_FALSE(a.AlreadyHandedOver(kEnd));
    EXPECT_FALSE(handover("B02").AlreadyHandedOver(kStart));

    const HandoverOutcome again = a.HandOver(kStart, kEnd.addSecs(60), kStationDate);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.repeated);
    EXPECT_EQ(again.message, "不能重复交班！");
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM hbgl").toInt(), 1);
}

TEST_P(HandoverServiceTest, AFailedStatementLeavesEveryMarkInPlace)
{
    HandoverRows r = rows();
    r.Bill("B1", kStart.addSecs(60));
    r.Member("M1", kStart.addSecs(60));
    r.TopUp("C1", kStart.addSecs(60), "100.00", "120.00");
    // The last statement fails, after every other table has been stamped.
    fdm->Run("DROP TABLE JzSph");
    const int openBefore = r.OpenMarks("JzSph");
    ASSERT_EQ(openBefore, 7);

    const HandoverOutcome out = handover().HandOver(kStart, kEnd, kStationDate);
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.repeated);
    EXPECT_TRUE(out.number.isEmpty());
    EXPECT_EQ(out.message, "交班失败！");
    EXPECT_EQ(r.OpenMarks("JzSph"), openBefore);
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM hbgl").toInt(), 0);
}

// Another station holds the one write lock past every try's wait: the cashier is told the
// database is busy, not that the handover failed, and nothing is stamped.
TEST_P(HandoverServiceTest, AHandoverTheDatabaseKeptBusySaysSo)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite's single write lock";
    HandoverRows r = rows();
    r.Bill("B1", kStart.addSecs(60));
    fdm->Run(QStringLiteral("PRAGMA busy_timeout = 100"));
    std::atomic<bool> holding{false}, release{false};
    StationThread other(exeDir(), [&](TFdm& second) {
        second.Transaction([&] {
            holding = true;
            while (!release) QThread::msleep(5);
        });
    });
    ASSERT_TRUE(WaitFor(holding));
    const int openBefore = r.OpenMarks();
    const HandoverOutcome out = handover().HandOver(kStart, kEnd, kStationDate);
    release = true;
    other.join();
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, "数据库正忙，请稍后重试！");
    EXPECT_EQ(r.OpenMarks(), openBefore);
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM hbgl").toInt(), 0);
}

TEST_P(HandoverServiceTest, PeriodStartsWhereTheLastHandoverEnded)
{
    ShiftHandover a = handover();
    const QDateTime now = fdm->ServerNow();
    std::optional<HeldClock> held(std::in_place, now);
    ShiftPeriod first = a.Period();
    held.reset();
    EXPECT_TRUE(first.startEditable);
    // Nothing booked and nothing handed over yet: the day's start.
    EXPECT_EQ(first.start, QDateTime(first.end.date(), QTime(0, 0)));
    EXPECT_EQ(first.end, now) << "the server's time";
    EXPECT_FALSE(a.LastHandover().has_value());
    // Before any handover, the first business not yet handed over, whoever booked it.
    rows().Bill("LATER", kEnd.addSecs(-60), QStringLiteral("B02"));
    rows().Bill("FIRST", kStart.addSecs(-3600), QStringLiteral("B02"));
    first = a.Period();
    EXPECT_TRUE(first.startEditable);
    EXPECT_EQ(first.start, kStart.addSecs(-3600));

    ASSERT_TRUE(a.HandOver(kStart, kEnd, kStationDate).ok);
    // The second period starts where the database says the first one ended.
    const ShiftPeriod second = a.Period();
    EXPECT_FALSE(second.startEditable);
    EXPECT_EQ(second.start, kEnd);
    EXPECT_FALSE(a.AlreadyHandedOver(second.start));
    ASSERT_TRUE(a.HandOver(second.start, kEnd.addSecs(3600), kStationDate).ok);
    ASSERT_TRUE(handover("B02").HandOver(kEnd, kEnd.addDays(2), kStationDate).ok);

    const ShiftPeriod next = a.Period();
    EXPECT_FALSE(next.startEditable);
    EXPECT_EQ(next.start, kEnd.addSecs(3600));
    // An operator's first handover after others': where the site's last one ended.
    const ShiftPeriod newcomer = handover("C03").Period();
    EXPECT_TRUE(newcomer.startEditable);
    EXPECT_EQ(newcomer.start, kEnd.addDays(2));
    const std::optional<HandoverRecord> last = a.LastHandover();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->number, "2024030001");
    EXPECT_EQ(last->start, kEnd);
    EXPECT_EQ(last->end, kEnd.addSecs(3600));
    EXPECT_EQ(last->operatorCode, "A01");
}

TEST_P(HandoverServiceTest, ReportTotalsComeFromTheStampedRows)
{
    HandoverRows r = rows();
    r.Level("V1", "金卡");
    r.Level("V2", "银卡");
    const QDateTime in = kStart.addSecs(3600);
    r.Bill("B1", in, "A01", "现金", "0.10");
    r.Bill("B2", in, "B02", "现金", "0.20", "女宾手牌");
    r.Bill("B3", in, "A01", "次卡", "30.00");
    r.Payment("B3", in, "A01", "已停用的方式", "7.00");  // no longer in Fkfs: still counted
    r.Bill("B4", kEnd.addSecs(1), "A01", "现金", "99.00");  // after the end: next shift
    r.Member("M1", in, "CZ", "V1");
    r.Member("M2", in, "CZ", "V1", "B02");
    r.Member("M3", in, "ZK", "V2");
    r.Member("M4", in, "YZ", "V2");
    r.TopUp("C1", in, "100.10", "120.00");
    r.TopUp("C2", in, "50.20", "50.00", "B02");
    r.Tag("101", "男宾手牌", 1);
    r.Tag("102", "男宾手牌", 4);
    r.Tag("103", "男宾手牌", 0);

    ShiftHandover a = handover();
    const HandoverOutcome out = a.HandOver(kStart, kEnd, kStationDate);
    ASSERT_TRUE(out.ok);
    // Rows of a later shift and money kept nowhere but in the rows: only the stamped rows count.
    r.Bill("B5", in, "A01", "现金", "1000.00");

    for (ShiftMode mode : {ShiftMode::HandOver, ShiftMode::Reprint}) {
        SCOPED_TRACE(ShiftModeText(mode).toStdString());
        const ShiftReport rep = a.Report(mode, kStart, kEnd, "A01", out.number);
        EXPECT_EQ(rep.topUpReceived.toString(), "150.30");
        EXPECT_EQ(rep.topUpBonus.toString(), "19.70");
        ASSERT_EQ(rep.payments.size(), 3);
        QMap<QString, PaymentTotal> pay;
        for (const PaymentTotal& p : rep.payments) pay.insert(p.method, p);
        EXPECT_EQ(pay["现金"].other.toString(), "0.30");
        EXPECT_EQ(pay["现金"].countCard.toString(), "0.00");
        EXPECT_EQ(pay["次卡"].countCard.toString(), "30.00");
        EXPECT_EQ(pay["次卡"].other.toString(), "0.00");
        EXPECT_EQ(pay["已停用的方式"].other.toString(), "7.00");
        ASSERT_EQ(rep.valueCardMembers.size(), 1);
        EXPECT_EQ(rep.valueCardMembers[0].name, "金卡");
        EXPECT_EQ(rep.valueCardMembers[0].count, 2);
        ASSERT_EQ(rep.discountCardMembers.size(), 1);
        EXPECT_EQ(rep.discountCardMembers[0].name, "银卡");
        ASSERT_EQ(rep.tagsLeft.size(), 2);
        EXPECT_EQ(rep.tagsLeft[0].count + rep.tagsLeft[1].count, 3);
        ASSERT_EQ(rep.tagsInHouse.size(), 1);
        EXPECT_EQ(rep.tagsInHouse[0].count, 2);
        EXPECT_EQ(rep.totalTags(), 5);
    }
}

// The preview shows what the handover then stamps and prints, whoever booked the rows: a preview
// of one operator's rows alone told 106.00 where the sheet printed 202.00.
TEST_P(HandoverServiceTest, PreviewShowsExactlyWhatTheHandoverStamps)
{
    HandoverRows r = rows();
    r.Level("V1", "金卡");
    r.Level("V2", "银卡");
    const QDateTime in = kStart.addSecs(3600);
    r.Bill("B1", in, "A01", "现金", "12.50");
    r.Bill("B2", in, "B02", "现金", "40.00", "女宾手牌");
    r.Bill("B3", in, "C03", "次卡", "30.00");
    // Before the start: a bill re-settled and still open joins, one handed over does not.
    r.Bill("B4", kStart.addSecs(-60), "A01", "现金", "7.50");
    r.Bill("B5", kStart.addSecs(-60), "A01", "现金", "100.00");
    r.HandedOver("B5", "2024020007");
    r.Bill("B6", kEnd.addSecs(1), "B02", "现金", "99.00");  // after the end: next shift
    r.Member("M1", in, "CZ", "V1");
    r.Member("M2", in, "CZ", "V1", "B02");
    r.Member("M3", in, "ZK", "V2", "C03");
    r.TopUp("C1", in, "100.00", "90.00");  // a top-up below the amount paid: negative bonus
    r.TopUp("C2", in, "5.00", "50.00", "B02");
    r.Tag("101", "男宾手牌", 1);

    ShiftHandover a = handover();
    const ShiftReport preview = a.Report(ShiftMode::Preview, kStart, kEnd, "A01", QString());
    const HandoverOutcome out = a.HandOver(kStart, kEnd, kStationDate);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    const ShiftReport sheet = a.Report(ShiftMode::HandOver, kStart, kEnd, "A01", out.number);

    const auto payments = [](const ShiftReport& rep) {
        QStringList list;
        for (const PaymentTotal& p : rep.payments) list << p.method + u'|' + p.countCard.toString() + u'|' + p.other.toString();
        return list;
    };
    const auto counts = [](const QList<NamedCount>& named) {
        QStringList list;
        for (const NamedCount& c : named) list << c.name + u'|' + QString::number(c.count);
        list.sort();  // the database's collation orders the names
        return list;
    };
    EXPECT_EQ(payments(preview), payments(sheet));
    EXPECT_EQ(payments(preview), (QStringList{"次卡|30.00|0.00", "现金|0.00|60.00"}));
    EXPECT_EQ(preview.topUpReceived.toString(), "105.00");
    EXPECT_EQ(preview.topUpReceived, sheet.topUpReceived);
    EXPECT_EQ(preview.topUpBonus.toString(), "35.00");
    EXPECT_EQ(preview.topUpBonus, sheet.topUpBonus);
    EXPECT_EQ(counts(preview.valueCardMembers), counts(sheet.valueCardMembers));
    EXPECT_EQ(counts(preview.valueCardMembers), QStringList{"金卡|2"});
    EXPECT_EQ(counts(preview.discountCardMembers), counts(sheet.discountCardMembers));
    EXPECT_EQ(counts(preview.discountCardMembers), QStringList{"银卡|1"});
    EXPECT_EQ(counts(preview.tagsLeft), counts(sheet.tagsLeft));
    EXPECT_EQ(counts(preview.tagsLeft), (QStringList{"女宾手牌|1", "男宾手牌|3"}));
    EXPECT_EQ(counts(preview.tagsInHouse), counts(sheet.tagsInHouse));
    EXPECT_EQ(preview.totalTags(), sheet.totalTags());

    // A negative bonus keeps its sign in the preview as in the handover.
    r.TopUp("C3", kEnd.addSecs(60), "100.00", "90.00");
    const ShiftReport next = a.Report(ShiftMode::Preview, kEnd, kEnd.addSecs(3600), "A01", QString());
    const StationPrinting station;
    EXPECT_EQ(BuildShiftReport(station, next).data.variables.value("充值优惠"), "-10.00");
    EXPECT_EQ(BuildShiftReport(station, sheet).data.variables.value("状态"), "交班(A01)");
    EXPECT_EQ(BuildShiftReport(station, preview).data.variables.value("状态"), "预览(A01)");
}

// The back office reprints a handover from its number alone: the same sheet as the reprint here.
TEST_P(HandoverServiceTest, BackOfficeSheetOfTheNumberMatchesTheReprint)
{
    HandoverRows r = rows();
    r.Level("V1", "金卡");
    const QDateTime in = kStart.addSecs(3600);
    r.Bill("B1", in, "A01", "现金", "0.10");
    r.Bill("B2", in, "B02", "会员卡", "20.00");  // a method only the other cashier used
    r.Bill("B3", in, "B02", "次卡", "30.00");
    r.Member("M1", in, "CZ", "V1", "B02");
    r.Member("M2", in, "ZK", "V1");
    ShiftHandover a = handover();
    const HandoverOutcome out = a.HandOver(kStart, kEnd, kStationDate);
    ASSERT_TRUE(out.ok);

    const StationPrinting station;
    const SlipJob reprint = BuildShiftReport(station, a.Report(ShiftMode::Reprint, kStart, kEnd, "A01", out.number));
    const SlipJob sheet = HandoverSheet(*fdm, *a.LastHandover());
    for (const char* dataset : {"payments", "valuecards", "discountcards"}) {
        SCOPED_TRACE(dataset);
        const auto rowsOf = [&](const SlipJob& job) {
            QStringList rows;
            for (const SlipRow& row : job.data.datasets.value(QString::fromLatin1(dataset)).rows)
                rows << row.text("fkmc") + u'|' + row.text("cs") + u'|' + row.text("fkje") + u'|' + row.text("rs") + u'|' +
                            row.text("zkfsmc");
            return rows;
        };
        EXPECT_EQ(rowsOf(sheet), rowsOf(reprint));
        EXPECT_FALSE(rowsOf(sheet).isEmpty());
    }
    for (const char* variable : {"操作员", "本班起始", "本班结束", "充值实收", "充值优惠"})
        EXPECT_EQ(sheet.data.variables.value(QString::fromUtf8(variable)),
                  reprint.data.variables.value(QString::fromUtf8(variable)));
}

// A re-settle holds its bill and then wants the member card the bill is paid with; a handover
// meanwhile stamps both. The handover waits for the bill before it touches any card, so the
// re-settle gets its card at its first try, where a handover that stamped the cards first would
// hold the card and wait for the bill: a deadlock the server breaks by undoing the re-settle
// (the one that looks for deadlocks first here), which then has to run again.
TEST_P(HandoverServiceTest, AHandoverWaitsForABillBeforeTakingTheCardsItStamps)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    HandoverRows r = rows();
    r.Bill("B1", kStart.addSecs(60));
    r.Member("M1", kStart.addSecs(60));
    std::atomic<bool> holdingBill{false}, takeCard{false};
    std::atomic<int> tries{0};
    StationThread resettle(exeDir(), [&](TFdm& other) {
        other.Run(QStringLiteral("SET deadlock_timeout = '100ms'"));
        other.Transaction([&] {
            ++tries;
            LockBills(other, {QStringLiteral("B1")});
            holdingBill = true;
            WaitFor(takeCard);
            LockMembers(other, {QStringLiteral("M1")});
            other.Run(QStringLiteral("UPDATE hy SET czje = czje + 1 WHERE Id = 'M1'"));
        });
    });
    ASSERT_TRUE(WaitFor(holdingBill));
    std::atomic<bool> handedOver{false};
    StationThread handing(exeDir(), [&](TFdm& own) {
        own.Run(QStringLiteral("SET deadlock_timeout = '60s'"));
        handedOver = ShiftHandover(own, QStringLiteral("A01"), QStringLiteral("0000")).HandOver(kStart, kEnd, kStationDate).ok;
    });
    ASSERT_TRUE(IsWaitingForALock(*fdm, handing.backendPid()));
    takeCard = true;
    resettle.join();
    handing.join();
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM hy WHERE jbbc = '*'")).toInt(), 0);
}

// Two stations hand over at once. The first has locked the open bill B2 and waits for the
// handover number; meanwhile bill B1 is settled, dated within both periods, and the second
// handover locks B1 and waits for B2. The first then draws its number: were it to stamp B1,
// which it never locked, it would wait for the second, which waits for it. It stamps what it
// locked, finds B1 and runs again with B1 locked at its turn, after the second.
TEST_P(HandoverServiceTest, TwoHandoversAtOnceNeverWaitForEachOther)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    HandoverRows r = rows();
    r.Bill("B2", kStart.addSecs(60));
    std::atomic<bool> releaseNumber{false};
    const auto numbers = holdHandoverNumber(releaseNumber);
    const auto handOver = [&](const QString& op, std::atomic<bool>& ok, TFdm::RetryCounts& retried) {
        return [&, op](TFdm& own) {
            own.Run(QStringLiteral("SET deadlock_timeout = '100ms'"));
            ok = ShiftHandover(own, op, QStringLiteral("0000")).HandOver(kStart, kEnd, kStationDate).ok;
            retried = own.Retries();
        };
    };
    std::atomic<bool> firstOk{false}, secondOk{false};
    TFdm::RetryCounts firstRetried, secondRetried;
    StationThread first(exeDir(), handOver(QStringLiteral("A01"), firstOk, firstRetried));
    const bool firstWaited = IsWaitingForALock(*fdm, first.backendPid());
    r.Bill("B1", kStart.addSecs(120));
    StationThread second(exeDir(), handOver(QStringLiteral("A02"), secondOk, secondRetried));
    const bool secondWaited = IsWaitingForALock(*fdm, second.backendPid());
    releaseNumber = true;
    numbers->join();
    first.join();
    second.join();
    EXPECT_TRUE(firstWaited);
    EXPECT_TRUE(secondWaited);
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(firstRetried.victims + secondRetried.victims, 0) << "a deadlock the server broke";
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE jbbc = '*'")).toInt(), 0);
}

// A bill settled while the handover waited for its number, dated within the period, was not
// among the bills it locked: the handover runs again with it locked, so the sheet takes it and
// no bill of the period is left open.
TEST_P(HandoverServiceTest, ABillSettledWhileTheHandoverWaitedIsOnItsSheet)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    HandoverRows r = rows();
    r.Bill("B2", kStart.addSecs(60));
    std::atomic<bool> releaseNumber{false};
    const auto numbers = holdHandoverNumber(releaseNumber);
    HandoverOutcome out;
    StationThread handing(exeDir(), [&](TFdm& own) {
        out = ShiftHandover(own, QStringLiteral("A01"), QStringLiteral("0000")).HandOver(kStart, kEnd, kStationDate);
    });
    const bool waited = IsWaitingForALock(*fdm, handing.backendPid());
    r.Bill("B1", kStart.addSecs(120));
    releaseNumber = true;
    numbers->join();
    handing.join();
    EXPECT_TRUE(waited);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE jbbc = ?"), {out.number}).toInt(), 2);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE jbbc = '*'")).toInt(), 0);
}
