#include "TagFixture.h"
#include "booking/LineId.h"
#include "booking/TagIssue.h"
#include "data/RowLocks.h"
#include "support/SiteBuilder.h"
#include "support/SiteInvariants.h"
#include "support/StationThread.h"
#include "tags/TagIssueDialogs.h"
#include <optional>

namespace {

class TagIssueServiceTest : public TagTest {};
DB_TEST_SUITE(TagIssueServiceTest);

TEST_P(TagIssueServiceTest, RemarksStartWithFourBlanksThenTheIssueList)
{
    const char* rows[][3] = {{"1", "0", " 会员 "}, {"2", "3", "押金"}, {"3", "0", "团体"}};
    for (const auto& r : rows)
        fdm->Run(QStringLiteral("INSERT INTO bzsm (id, lb, mc) VALUES (?, ?, ?)"),
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    EXPECT_EQ(IssueRemarks(*fdm), (QStringList{QStringLiteral("    "), QStringLiteral("会员"), QStringLiteral("团体")}));
}

TEST_P(TagIssueServiceTest, JointIssueMakesTheFirstTagMainWithOneTimeForAllLines)
{
    // F01 and A01 book their kinds' items; C01 is of another area and books none.
    const JointIssueResult r = IssueJointTags(*fdm, desk, {QStringLiteral("A01"), QStringLiteral(" F01"), QStringLiteral("C01")});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.codes, "|A01||F01||C01|");
    const QDateTime issued = dateTimeFromSql(tagRow(QStringLiteral("A01")).value("Deskstart"));
    ASSERT_TRUE(issued.isValid());
    for (const char* tag : {"A01", "F01", "C01"}) {
        SCOPED_TRACE(tag);
        const QSqlRecord row = tagRow(QLatin1String(tag));
        EXPECT_EQ(row.value("Deskstatus").toInt(), 1);
        EXPECT_EQ(row.value("Deskusing").toString(), "占用");
        EXPECT_EQ(row.value("Deskzsp").toString(), "A01");
        EXPECT_EQ(row.value("ktr").toString(), "001");
        EXPECT_EQ(row.value("Remark").toString(), "");
        for (const char* clock : {"Deskstart", "yzsj", "gyfsj"})
            EXPECT_EQ(dateTimeFromSql(row.value(QLatin1String(clock))), issued) << clock;
    }
    EXPECT_EQ(linesOn(QStringLiteral("A01")).size(), 3);
    EXPECT_EQ(linesOn(QStringLiteral("F01")).size(), 1);
    EXPECT_TRUE(linesOn(QStringLiteral("C01")).isEmpty());
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT DISTINCT xfhb, xfsj FROM TLbxf"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "A01");
    EXPECT_EQ(dateTimeFromSql(q.value(1)), issued);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(r.lastLineId, linesOn(QStringLiteral("F01")).last().Pkid);
}

TEST_P(TagIssueServiceTest, ATypedTagIsFoundByNumberOrWristbandAndMustBeFree)
{
    fdm->Run(QStringLiteral("UPDATE Sph SET DeskCard = 'E4A1B2C3' WHERE Deskcode = 'A02'"));
    struct Case { const char* typed; const char* tag; QStringView message; };
    for (const Case& c : {Case{" A01 ", "A01", u""}, Case{"E4A1B2C3", "A02", u""}, Case{"G2", "", TagInUseText},
                          Case{"Z99", "", TagMissingText}, Case{"C01", "C01", u""}}) {
        SCOPED_TRACE(c.typed);
        const JointIssuePick pick = FindTagToIssue(*fdm, QString::fromUtf8(c.typed));
        EXPECT_EQ(pick.tag, QString::fromUtf8(c.tag));
        EXPECT_EQ(pick.message, c.message.toString());
    }
    EXPECT_EQ(IssueJointTags(*fdm, desk, {}).message, NoTagsToIssueText.toString());
}

TEST_P(TagIssueServiceTest, AFaultAfterTheFirstTagLeavesEveryTagAndLineAsItWas)
{
    blockLineId(today() + "0003");  // A01 books 0000-0002; F01's line cannot go in
    const JointIssueResult r = IssueJointTags(*fdm, desk, {QStringLiteral("A01"), QStringLiteral("F01")});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, IssueFailedText.toString());
    EXPECT_FALSE(r.error.isEmpty());
    for (const char* tag : {"A01", "F01"}) {
        EXPECT_EQ(statusOf(QLatin1String(tag)), 0) << tag;
        EXPECT_EQ(mainOf(QLatin1String(tag)), QLatin1String(tag));
        EXPECT_TRUE(tagRow(QLatin1String(tag)).value("Deskstart").isNull());
    }
    EXPECT_EQ(lineCount(), 1);  // the blocking line only
    EXPECT_EQ(seriesCode(), "0000000000");

    // A tag taken meanwhile refuses the whole issue with its number.
    const JointIssueResult taken = IssueJointTags(*fdm, desk, {QStringLiteral("A02"), QStringLiteral("G2")});
    EXPECT_FALSE(taken.ok);
    EXPECT_EQ(taken.message, "G2 " + TagInUseText.toString());
    EXPECT_TRUE(taken.stale);
    EXPECT_EQ(statusOf(QStringLiteral("A02")), 0);
}

TEST_P(TagIssueServiceTest, TwoStationsIssuingJointGroupsThatShareATagGiveOneSuccess)
{
    JointIssueResult second;
    const TxResult tx1 = SecondWaitsForTheFirst(*fdm, exeDir(), [&] {
        ASSERT_TRUE(IssueJointTags(*fdm, desk, {QStringLiteral("H1"), QStringLiteral("H2")}).ok);
    }, [&](TFdm& other) {
        second = IssueJointTags(other, {QStringLiteral("002"), QStringLiteral("01"), false},
                                {QStringLiteral("H3"), QStringLiteral("H2")});
    });
    ASSERT_TRUE(tx1.ok) << tx1.error.toStdString();
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(mainOf(QStringLiteral("H2")), "H1");
    EXPECT_EQ(tagRow(QStringLiteral("H2")).value("ktr").toString(), "001");
    EXPECT_EQ(statusOf(QStringLiteral("H3")), 0);
}

// Two cashiers list tags while a third issues J3, J4 and J5 as one group: each joint issue
// holds its tags and waits for the line numbers another change holds. Let go, neither may draw
// a number and then wait for a tag of that group the other holds (a circle the server breaks
// by failing one): each finds its listed tag in use and says so, nothing is issued.
TEST_P(TagIssueServiceTest, TwoJointIssuesOfTagsThatJoinedAGroupMeanwhileEachRefuseWithoutADeadlock)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    SiteBuilder(*fdm)
        .FreeTag(QStringLiteral("J1"))
        .FreeTag(QStringLiteral("J2"))
        .IssuedTag(QStringLiteral("J5"), QStringLiteral("J5"))
        .IssuedTag(QStringLiteral("J3"), QStringLiteral("J5"))
        .IssuedTag(QStringLiteral("J4"), QStringLiteral("J5"));
    JointIssueResult first, second;
    TFdm::RetryCounts firstRetries, secondRetries;
    std::optional<StationThread> one, two;
    const TxResult holder = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("UPDATE Table_id SET code = code WHERE lb = ?"), {QString::fromLatin1(LineIdSeries)});
        one.emplace(exeDir(), [&](TFdm& station) {
            first = IssueJointTags(station, desk, {QStringLiteral("J1"), QStringLiteral("J3")});
            firstRetries = station.Retries();
        });
        ASSERT_TRUE(IsWaitingForALock(*fdm, one->backendPid()));
        two.emplace(exeDir(), [&](TFdm& station) {
            second = IssueJointTags(station, desk, {QStringLiteral("J2"), QStringLiteral("J4")});
            secondRetries = station.Retries();
        });
        ASSERT_TRUE(IsWaitingForALock(*fdm, two->backendPid()));
    });
    ASSERT_TRUE(holder.ok) << holder.error.toStdString();
    one->join();
    two->join();
    EXPECT_EQ(first.message, "J3 " + TagInUseText.toString()) << first.error.toStdString();
    EXPECT_EQ(second.message, "J4 " + TagInUseText.toString()) << second.error.toStdString();
    EXPECT_EQ(firstRetries.victims + secondRetries.victims, 0) << "the server broke a deadlock";
    // The listed tags' groups are locked before anything else: no try is given up for the order.
    EXPECT_EQ(firstRetries.orderRestarts + secondRetries.orderRestarts, 0);
    for (const char* tag : {"J1", "J2"}) {
        EXPECT_EQ(statusOf(QLatin1String(tag)), 0) << tag;
        EXPECT_TRUE(linesOn(QLatin1String(tag)).isEmpty()) << tag;
    }
    EXPECT_TRUE(SiteHolds(*fdm));
}

// The circle itself: the test holds the group J3 belongs to and, while a joint issue of J1 and J3
// waits for that group, draws a line number. The issue must wait for every group before it draws
// its first number: one that drew J1's line first would hold the series the holder now waits
// for while it waits for the holder's group, and the server would fail one of the two.
TEST_P(TagIssueServiceTest, AJointIssueWaitingForAGroupHoldsNoNumberTheGroupsHolderWaitsFor)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    SiteBuilder(*fdm)
        .FreeTag(QStringLiteral("J1"))
        .IssuedTag(QStringLiteral("J5"), QStringLiteral("J5"))
        .IssuedTag(QStringLiteral("J3"), QStringLiteral("J5"));
    JointIssueResult issue;
    TFdm::RetryCounts issueRetries;
    std::optional<StationThread> station;
    const TxResult holder = fdm->Transaction([&] {
        LockTagGroup(*fdm, QStringLiteral("J5"));
        if (!station) {
            station.emplace(exeDir(), [&](TFdm& other) {
                issue = IssueJointTags(other, desk, {QStringLiteral("J1"), QStringLiteral("J3")});
                issueRetries = other.Retries();
            });
            ASSERT_TRUE(IsWaitingForALock(*fdm, station->backendPid()));
        }
        DrawLineId(*fdm);
    });
    ASSERT_TRUE(station);
    station->join();
    EXPECT_TRUE(holder.ok) << holder.error.toStdString();
    EXPECT_EQ(fdm->Retries().victims + issueRetries.victims, 0) << "the server broke a deadlock";
    EXPECT_EQ(issue.message, "J3 " + TagInUseText.toString()) << issue.error.toStdString();
    EXPECT_EQ(statusOf(QStringLiteral("J1")), 0);
    EXPECT_TRUE(linesOn(QStringLiteral("J1")).isEmpty());
}

}  // namespace
