#include "../BookingFixture.h"
#include "booking/TagIssue.h"
#include "booking/LineId.h"
#include "support/HeldClock.h"
#include "support/SqliteStatements.h"
#include "support/StationThread.h"
#include <QThread>
#include <atomic>
#include <optional>

namespace {

class BookingIssueTest : public BookingTest {
protected:
    QDateTime timeOf(const QString& tag, const char* column) const
    {
        return dateTimeFromSql(tagRow(tag).value(QLatin1String(column)));
    }
};
DB_TEST_SUITE(BookingIssueTest);

TEST_P(BookingIssueTest, IssueBooksTheKindsAdmissionItemsWithConsecutiveNumbersAndOneTime)
{
    const QDateTime now = fdm->ServerNow();
    std::optional<HeldClock> held(std::in_place, now);
    const BookingResult r = IssueTag(*fdm, desk, QStringLiteral(" A01 "), QStringLiteral("    "), QStringLiteral("A01"));
    held.reset();
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    const QSqlRecord tag = tagRow(QStringLiteral("A01"));
    EXPECT_EQ(tag.value("Deskstatus").toInt(), 1);
    EXPECT_EQ(tag.value("Deskusing").toString(), "占用");
    EXPECT_EQ(tag.value("Deskzsp").toString(), "A01");
    EXPECT_EQ(tag.value("ktr").toString(), "001");
    EXPECT_EQ(tag.value("Remark").toString(), "");
    const QDateTime issued = timeOf(QStringLiteral("A01"), "Deskstart");
    EXPECT_EQ(issued, now) << "the server's time";
    EXPECT_EQ(timeOf(QStringLiteral("A01"), "yzsj"), issued);
    EXPECT_EQ(timeOf(QStringLiteral("A01"), "gyfsj"), issued);

    // Admission rows only, in row order; the row whose item has vanished books nothing.
    const QString day = today();
    EXPECT_EQ(r.lineIds, (QStringList{day + "0000", day + "0001", day + "0002"}));
    EXPECT_EQ(r.lastLineId(), day + "0002");
    EXPECT_EQ(seriesCode(), day + "0002");
    const QList<ConsumptionLine> lines = linesOn(QStringLiteral("A01"));
    ASSERT_EQ(lines.size(), 3);
    struct Expected { const char* item; qint64 priceCents; qint64 quantityMilli; qint64 amountCents; };
    const Expected expected[] = {{"MP01", 3800, 1000, 3800}, {"MP02", 550, 2000, 1100}, {"MP03", 200, 1500, 300}};
    for (int i = 0; i < 3; ++i) {
        const ConsumptionLine& l = lines[i];
        SCOPED_TRACE(expected[i].item);
        EXPECT_EQ(l.Pkid, r.lineIds[i]);
        EXPECT_EQ(l.xmbm, QString::fromLatin1(expected[i].item));
        EXPECT_EQ(l.xsdj, Money::fromCents(expected[i].priceCents));
        EXPECT_EQ(l.dqdj, Money::fromCents(expected[i].priceCents));
        EXPECT_EQ(l.xssl, Quantity::fromThousandths(expected[i].quantityMilli));
        EXPECT_EQ(l.xfje, Money::fromCents(expected[i].amountCents));
        EXPECT_EQ(l.xfsj, issued);
        EXPECT_EQ(l.lbbm, "MP");
        EXPECT_EQ(l.lbmc, "门票");
        EXPECT_EQ(l.xfhb, "A01");
        EXPECT_EQ(l.Users, "001");
        EXPECT_EQ(l.khbh, "0000000000");
        EXPECT_EQ(l.khxm, "普通宾客");
        EXPECT_EQ(l.jbbc, "*");
        EXPECT_EQ(l.zdsp, "*");
        EXPECT_EQ(Money::fromString(l.dzbl), Money::fromYuan(1));
        EXPECT_EQ(l.JZdh, "");
        EXPECT_FALSE(l.xfld);
        EXPECT_FALSE(l.xmzs);
        EXPECT_TRUE(l.Time_mode.isNull());
    }
    EXPECT_EQ(lines[0].xmmc, "浴资");
    EXPECT_EQ(lines[0].jp, "YZ");
    EXPECT_EQ(lines[0].xsdw, "位");
}

// What an issue costs in round trips, however many tags the site holds: C01, of another area,
// books nothing; BEGIN, the server's clock, the tag group's read, the tag's state and kind in
// one read, its update, COMMIT.
TEST_P(BookingIssueTest, AnIssueReadsTheTagOnce)
{
    const SqliteStatements statements(*fdm);
    const BookingResult r = IssueTag(*fdm, desk, QStringLiteral("C01"), QString(), QStringLiteral("C01"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.lineIds.isEmpty());
    if (statements.counts()) {
        EXPECT_EQ(statements.value(), 6);
    }
}

TEST_P(BookingIssueTest, ATagJoiningAGroupCarriesTheMainTag)
{
    ASSERT_TRUE(IssueTag(*fdm, desk, QStringLiteral("F01"), QStringLiteral("会员"), QStringLiteral("G1")).ok);
    EXPECT_EQ(tagRow(QStringLiteral("F01")).value("Deskzsp").toString(), "G1");
    EXPECT_EQ(tagRow(QStringLiteral("F01")).value("Remark").toString(), "会员");
    const QList<ConsumptionLine> lines = linesOn(QStringLiteral("F01"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].xfhb, "G1");
}

// Joining a member of a group joins its group: the tag and its lines name the main tag.
TEST_P(BookingIssueTest, ATagJoiningAMemberJoinsItsGroup)
{
    ASSERT_TRUE(IssueTag(*fdm, desk, QStringLiteral("F01"), QString(), QStringLiteral("G2")).ok);
    EXPECT_EQ(tagRow(QStringLiteral("F01")).value("Deskzsp").toString().trimmed(), "G1");
    const QList<ConsumptionLine> lines = linesOn(QStringLiteral("F01"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].xfhb, "G1");
}

TEST_P(BookingIssueTest, ATagWithoutAdmissionItemsIsIssuedWithoutLines)
{
    // B01's kind has no items configured; C01 is of another area, so its kind is not looked at.
    for (const QString& tag : {QStringLiteral("B01"), QStringLiteral("C01")}) {
        SCOPED_TRACE(tag.toStdString());
        const BookingResult r = IssueTag(*fdm, desk, tag, QString(), tag);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.lineIds.isEmpty());
        EXPECT_EQ(r.lastLineId(), "");
        EXPECT_EQ(tagRow(tag).value("Deskstatus").toInt(), 1);
        EXPECT_FALSE(tagRow(tag).value("Remark").isNull());
    }
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(seriesCode(), "0000000000");
}

TEST_P(BookingIssueTest, ATagInUseOrUnknownIsRefusedAndNothingChanges)
{
    struct Case { QString tag; QStringView message; };
    for (const Case& c : {Case{QStringLiteral("G2"), TagInUseText}, Case{QStringLiteral("Z99"), TagMissingText}}) {
        for (bool direct : {false, true}) {
            SCOPED_TRACE(c.tag.toStdString() + (direct ? " direct" : ""));
            const BookingResult r = direct ? DirectIssueTag(*fdm, desk, c.tag)
                                           : IssueTag(*fdm, desk, c.tag, QString(), c.tag);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, c.message.toString());
            EXPECT_TRUE(r.error.isEmpty());
        }
    }
    EXPECT_EQ(tagRow(QStringLiteral("G2")).value("Deskzsp").toString(), "G1");
    EXPECT_TRUE(tagRow(QStringLiteral("G2")).value("Deskstart").isNull());
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(seriesCode(), "0000000000");
}

TEST_P(BookingIssueTest, DirectIssueStartsTheSurchargeClocksAgain)
{
    // The previous guest's clocks are still on the tag.
    const QDateTime old(QDate(2020, 5, 1), QTime(8, 0));
    fdm->Run(QStringLiteral("UPDATE Sph SET yzsj = ?, gyfsj = ?, Remark = ? WHERE Deskcode = ?"),
             {old, old, QStringLiteral("旧"), QStringLiteral("A01")});
    const BookingResult r = DirectIssueTag(*fdm, desk, QStringLiteral("A01"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QSqlRecord tag = tagRow(QStringLiteral("A01"));
    EXPECT_EQ(tag.value("Deskstatus").toInt(), 1);
    EXPECT_EQ(tag.value("Remark").toString(), "直接发牌");
    EXPECT_EQ(tag.value("Deskzsp").toString(), "A01");
    EXPECT_EQ(tag.value("ktr").toString(), "001");
    const QDateTime issued = timeOf(QStringLiteral("A01"), "Deskstart");
    EXPECT_TRUE(issued.isValid());
    EXPECT_EQ(timeOf(QStringLiteral("A01"), "yzsj"), issued);
    EXPECT_EQ(timeOf(QStringLiteral("A01"), "gyfsj"), issued);
    const QList<ConsumptionLine> lines = linesOn(QStringLiteral("A01"));
    ASSERT_EQ(lines.size(), 3);
    for (const ConsumptionLine& l : lines) {
        EXPECT_EQ(l.xfsj, issued);
        EXPECT_EQ(l.xfhb, "A01");
        EXPECT_EQ(l.jbbc, "*");
    }
    EXPECT_EQ(r.lastLineId(), lines.last().Pkid);
}

TEST_P(BookingIssueTest, AFailureRollsBackTheWholeIssue)
{
    blockLineId(today() + "0001");  // the second admission line cannot go in
    for (bool direct : {false, true}) {
        const BookingResult r = direct ? DirectIssueTag(*fdm, desk, QStringLiteral("A01"))
                                       : IssueTag(*fdm, desk, QStringLiteral("A01"), QString(), QStringLiteral("A01"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "手牌发放失败！");
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.lineIds.isEmpty());
    }
    const QSqlRecord tag = tagRow(QStringLiteral("A01"));
    EXPECT_EQ(tag.value("Deskstatus").toInt(), 0);
    EXPECT_EQ(tag.value("Deskusing").toString(), "空闲");
    EXPECT_TRUE(tag.value("Deskstart").isNull());
    EXPECT_TRUE(tag.value("yzsj").isNull());
    EXPECT_TRUE(linesOn(QStringLiteral("A01")).isEmpty());
    EXPECT_EQ(seriesCode(), "0000000000");
}

TEST_P(BookingIssueTest, IssuesInsideOneTransactionStandOrFallTogether)
{
    // A joint issue: the third tag is taken already, so the first two are not issued either.
    const QDateTime at = fdm->ServerNow();
    const TxResult tx = fdm->Transaction([&] {
        for (const QString& tag : {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("G2")})
            IssueTag(*fdm, desk, tag, QString(), QStringLiteral("A01"), at);
    });
    EXPECT_FALSE(tx.ok);
    EXPECT_EQ(tx.error, "手牌正在被使用！");
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value("Deskstatus").toInt(), 0);
    EXPECT_EQ(tagRow(QStringLiteral("A02")).value("Deskstatus").toInt(), 0);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(seriesCode(), "0000000000");
}

TEST_P(BookingIssueTest, TwoStationsIssuingOneFreeTagAtOnceIssueItOnce)
{
    // Station one has issued A01 and not yet committed when station two issues it too.
    BookingResult second;
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        ASSERT_TRUE(DirectIssueTag(*fdm, desk, QStringLiteral("A01")).ok);
    }, [&](TFdm& other) {
        second = DirectIssueTag(other, {QStringLiteral("002"), QStringLiteral("01"), false}, QStringLiteral("A01"));
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, "手牌正在被使用！");
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value("ktr").toString(), "001");
    EXPECT_EQ(linesOn(QStringLiteral("A01")).size(), 3);
    EXPECT_EQ(seriesCode(), today() + "0002");
}

// The server undoes the issue after it has read the group the asked tag belongs to, and that tag
// leaves its group before the issue runs again: the new tag joins the tag the cashier asked for,
// as it stands at the try that is kept, never the group an undone try read.
TEST_P(BookingIssueTest, AnIssueRunAgainJoinsTheAskedTagsGroupAsItStandsThen)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    std::atomic<bool> holding{false};
    std::atomic<qint64> issuer{0};
    StationThread other(exeDir(), [&](TFdm& second) {
        second.Transaction([&] {
            DrawLineId(second);  // holds the line series the issue books its admission with
            holding = true;
            while (issuer == 0) QThread::msleep(5);
            ASSERT_TRUE(IsWaitingForALock(second, issuer));
            // Waits for the issue's lock on G2, which it lets go when the server undoes it.
            second.Run(QStringLiteral("UPDATE Sph SET Deskzsp = 'G2' WHERE Deskcode = 'G2'"));
        });
    });
    ASSERT_TRUE(WaitFor(holding));
    issuer = fdm->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    fdm->Run(QStringLiteral("SET lock_timeout = '300ms'"));
    const int before = fdm->Retries().victims;
    const BookingResult r = IssueTag(*fdm, desk, QStringLiteral("A01"), QString(), QStringLiteral("G2"));
    other.join();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_GE(fdm->Retries().victims - before, 1);
    EXPECT_EQ(tagRow(QStringLiteral("A01")).value("Deskzsp").toString(), "G2");
    for (const ConsumptionLine& line : linesOn(QStringLiteral("A01"))) EXPECT_EQ(line.xfhb, "G2");
}

}  // namespace
