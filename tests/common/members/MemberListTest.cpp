/*
 * Tests the member list: its search conditions, the points and balance filters, the delete with
 * its refusals, and the choice of the top-up to reprint. SetUp writes four cards whose values sit
 * on the edges that the queries must tell apart. The query builders take the database dialect and
 * return a MemberListQuery, which ListMembers runs; the tests compare the ids that come back, in
 * order. The delete and top-up tests also check what remains in the tables.
 */
#include "MemberFixture.h"
#include "members/MemberList.h"
#include "members/MemberTopUp.h"
#include <QSet>

namespace {
class MemberListTest : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        addGrade("0001", "1.2");
        addGrade("0002", "1");
        // M2 differs in status, kind and grade so that each condition can single it out or hide
        // it. M3 has a grade with no row and a name holding a percent sign and a quote. M4 carries
        // the number NOCARD, which keeps it out of the lists and makes the delete refuse it.
        addCard({.id = "M1", .number = "8001", .balance = "50.00", .points = "10", .name = "李明", .phone = "139"});
        addCard({.id = "M2", .number = "8002", .status = "JY", .kind = "ZK", .grade = "0002", .points = "30", .name = "王五"});
        addCard({.id = "M3", .number = "8003", .kind = "YZ", .balance = "0.00", .grade = "0009", .name = "a%b'c"});
        addCard({.id = "M4", .number = "NOCARD", .name = "散客"});
        // M1 was created an hour before midnight and M2 exactly at midnight, one on each side of
        // the end of 1 March.
        fdm->Run(QStringLiteral("UPDATE hy SET hyjp = 'LM', hydz = '北京路', cxry = '007', Created = ? WHERE Id = 'M1'"),
                 {QDateTime(QDate(2024, 3, 1), QTime(23, 0))});
        fdm->Run(QStringLiteral("UPDATE hy SET Created = ? WHERE Id = 'M2'"), {QDateTime(QDate(2024, 3, 2), QTime(0, 0))});
    }
    // Ids are trimmed so that padding from the database does not affect the comparison. The order
    // of the rows counts.
    QStringList ids(const MemberListQuery& query)
    {
        QStringList found;
        for (const QSqlRecord& r : ListMembers(*fdm, query)) found << r.value(QStringLiteral("Id")).toString().trimmed();
        return found;
    }
    QStringList search(const MemberSearch& s) { return ids(SearchMembersQuery(fdm->Dialect(), s)); }
};
DB_TEST_SUITE(MemberListTest);

TEST_P(MemberListTest, SearchPanelConditions)
{
    struct Case {
        MemberSearch search;
        QStringList expected;
    };
    const auto kw = [](KeywordField f, const char* text) {
        MemberSearch s;
        s.field = f;
        s.keyword = QString::fromUtf8(text);
        return s;
    };
    // The same day at both ends must cover the whole day: M1 at 23:00 is found, and M2 at 00:00
    // the next day is not.
    MemberSearch fromTo;
    fromTo.from = QDate(2024, 3, 1);
    fromTo.to = QDate(2024, 3, 1);
    MemberSearch grade;
    grade.gradeCode = QStringLiteral("0002");
    MemberSearch kind;
    kind.kindCode = QStringLiteral("YZ");
    MemberSearch hide;
    hide.hideVoid = true;
    // Typed wildcards are matched as plain characters: "%" finds only M3, whose name contains one,
    // and "_" finds nobody. The keyword is matched anywhere and without regard to case, so "lm"
    // finds the initials LM and "07" finds 007.
    const Case cases[] = {
        {MemberSearch{}, {"M1", "M2", "M3"}},
        {kw(KeywordField::CardNameOrPhone, "800"), {"M1", "M2", "M3"}},
        {kw(KeywordField::CardNameOrPhone, "lm"), {"M1"}},
        {kw(KeywordField::CardNameOrPhone, "13"), {"M1"}},
        {kw(KeywordField::CardNameOrPhone, "%"), {"M3"}},
        {kw(KeywordField::CardNameOrPhone, "'"), {"M3"}},
        {kw(KeywordField::CardNameOrPhone, "_"), {}},
        {kw(KeywordField::Address, " 北京 "), {"M1"}},
        {kw(KeywordField::SalesPerson, "07"), {"M1"}},
        {fromTo, {"M1"}},
        {grade, {"M2"}},
        {kind, {"M3"}},
        {hide, {"M1", "M3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(search(c.search), c.expected) << c.search.keyword.toStdString();
}

TEST_P(MemberListTest, RowsCarryTheGradeAndItsRatioAndSurviveAMissingGrade)
{
    const QList<QSqlRecord> rows = ListMembers(*fdm, AllMembersQuery(fdm->Dialect()));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value("zkfsmc").toString(), "0001");
    // Compared at six decimals, so that 1.2 reads the same however the database scales the column.
    EXPECT_EQ(decimal::formatScaled(decimal::scaledFromVariant(rows[0].value("czbl"), 6), 6), "1.200000");
    EXPECT_TRUE(rows[2].value("zkfsmc").isNull()) << "M3 has no grade row and is still listed";
}

TEST_P(MemberListTest, FiltersReplaceTheSearch)
{
    // Both bounds are inclusive: M1 with exactly 10 points passes a minimum of 10 and a maximum of
    // 10.
    EXPECT_EQ(ids(PointsFilterQuery(fdm->Dialect(), 10, std::nullopt)), QStringList({"M1", "M2"}));
    EXPECT_EQ(ids(PointsFilterQuery(fdm->Dialect(), std::nullopt, 10)), QStringList({"M1", "M3"}));
    // Even without bounds the balance filter leaves out empty cards, so only M1 with 50.00
    // remains.
    EXPECT_EQ(ids(BalanceFilterQuery(fdm->Dialect(), std::nullopt, std::nullopt)), QStringList({"M1"}));
    EXPECT_EQ(ids(BalanceFilterQuery(fdm->Dialect(), 51, std::nullopt)), QStringList());
}

TEST_P(MemberListTest, DeleteRefusesMembersWithHistoryAndDeletesByIdOnly)
{
    // The number begins with M1's number 8001, so a delete that matched loosely by number would
    // show in the count at the end.
    addCard({.id = "M5", .number = "8001X"});
    addCard({.id = "M6", .number = "8006"});
    addCard({.id = "M7", .number = "8007"});
    // One row in each of the three tables that block a delete, each for a different member, so
    // that every refusal has a single cause.
    fdm->Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId) VALUES ('C1', 'M1')"));
    fdm->Run(QStringLiteral("INSERT INTO jzzd (Zdh, zdkhbh) VALUES ('Z1', 'M6')"));
    fdm->Run(QStringLiteral("INSERT INTO jfmx (jfzdh, Hyid, zdjf) VALUES ('J1', 'M7', 1)"));
    struct Case { const char* id; const char* refusal; };
    const Case cases[] = {
        {"M1", "对不起，该会员有充值，不允许被删除！"},
        {"M6", "对不起，该会员有消费账单，不允许被删除！"},
        {"M7", "对不起，该会员有积分信息，不允许被删除！"},
        {"M4", "没有可操作的会员信息！"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeleteMember(*fdm, u8(c.id)), u8(c.refusal)) << c.id;
    // An empty string means that the delete is allowed. This call only asks; the next one deletes.
    EXPECT_EQ(MemberDeleteRefusal(*fdm, QStringLiteral("M5")), QString());
    EXPECT_EQ(DeleteMember(*fdm, QStringLiteral("M5")), QString());
    EXPECT_FALSE(member("M5").contains("Id"));
    // Four cards from SetUp plus three added here, less M5, leaves six.
    EXPECT_EQ(count("hy"), 6);
}

TEST_P(MemberListTest, ATopUpAndADeleteNeverLeaveATopUpWithoutItsMember)
{
    // The top-up commits first: the delete then sees it and refuses.
    auto station2 = openSecond();
    TopUpRequest request;
    request.memberId = QStringLiteral("M3");
    request.entry = {yuan("10.00"), yuan("10.00"), 0};
    request.operatorCode = QStringLiteral("A01");
    ASSERT_TRUE(TopUp(*station2, request).ok);
    EXPECT_EQ(DeleteMember(*fdm, QStringLiteral("M3")), u8("对不起，该会员有充值，不允许被删除！"));
    // The delete commits first: the top-up then finds no member and writes nothing.
    addCard({.id = "M8", .number = "8008"});
    ASSERT_EQ(DeleteMember(*fdm, QStringLiteral("M8")), QString());
    // The request is otherwise the one that succeeded for M3, so the missing member is what makes
    // it fail.
    request.memberId = QStringLiteral("M8");
    EXPECT_FALSE(TopUp(*station2, request).ok);
    // Counts top-ups whose member no longer exists, over both orders of events.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM hycz WHERE CzHyId NOT IN (SELECT Id FROM hy)")).toInt(), 0);
}

TEST_P(MemberListTest, TheReprintTakesTheNewestRecordAWithdrawalIncluded)
{
    // With no record the result is empty, so a caller must check it before use.
    EXPECT_FALSE(LatestTopUp(*fdm, QStringLiteral("M1")));
    // The withdrawal is a negative amount dated one day after the top-up. It must win by its time,
    // whatever its sign.
    fdm->Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czczje, CzCreated) VALUES ('CZ1', 'M1', 10, ?), "
                            "('W1', 'M1', -5, ?)"),
             {QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
    const auto latest = LatestTopUp(*fdm, QStringLiteral("M1"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->number, "W1");
    EXPECT_TRUE(latest->withdrawal());
}
}  // namespace
