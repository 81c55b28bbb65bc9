/*
 * Tests the points adjustment from the search for a member to the entry in the ledger table jfmx.
 * A search gives a list of matches, from which one member may be designated without the operator
 * choosing. The proposed and typed amounts are checked as exact decimals. An adjustment then
 * changes the member's points and writes one ledger row, or changes neither when it fails.
 */
#include "MemberFixture.h"
#include "members/MemberPoints.h"

namespace {
class MemberPointsTest : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The values overlap on purpose: 13 is part of both card numbers and also the whole of
        // M2's own number, and M3's name holds the characters % and _, which are wildcards in a
        // LIKE pattern.
        addCard({.id = "M1", .number = "8013", .points = "10.6", .name = "李明", .phone = "139", .self = "A1"});
        addCard({.id = "M2", .number = "8130", .status = "JY", .points = "0", .name = "Wang", .self = "13"});
        addCard({.id = "M3", .number = "9000", .points = "-4", .name = "50%_off", .phone = "777"});
    }
    QStringList ids(const QList<PointsMember>& members) const
    {
        QStringList out;
        for (const PointsMember& m : members) out << m.id;
        return out;
    }
    // The points come as text, so 10.6 never passes through a binary fraction. The last two values
    // are expected again in the ledger columns Users and jfsyd.
    PointsAdjustment adjustment(const char* id, const char* points) const
    {
        return {u8(id), Quantity::fromString(u8(points)), u8("生日赠送"), QStringLiteral("Admin"), QStringLiteral("001")};
    }
};
DB_TEST_SUITE(MemberPointsTest);

TEST_P(MemberPointsTest, SearchMatchesAnyNumberOrNameLiterallyAndWithoutCase)
{
    // An empty designated text stands for no designation. Blank input finds nobody rather than
    // every member.
    struct Case { const char* text; QStringList found; const char* designated; };
    const Case cases[] = {
        {" 13 ", {"M1", "M2"}, "M2"},  // M2's own number is the text
        {"801", {"M1"}, "M1"},
        {"8", {"M1", "M2"}, ""},       // two partial matches: the operator picks
        {"WANG", {"M2"}, "M2"},
        {"李", {"M1"}, "M1"},
        {"0%_", {"M3"}, "M3"},
        {"%", {"M3"}, "M3"},
        {"_", {"M3"}, "M3"},
        {"nobody", {}, ""},
        {"  ", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QList<PointsMember> found = SearchPointsMembers(*fdm, u8(c.text));
        EXPECT_EQ(ids(found), c.found);
        const PointsMember* one = DesignatedMember(found, u8(c.text));
        EXPECT_EQ(one ? one->id : QString(), u8(c.designated));
    }
    const QList<PointsMember> exact = SearchPointsMembers(*fdm, QStringLiteral("8013"));
    EXPECT_EQ(DesignatedMember(exact, QStringLiteral("8013"))->id, "M1");
    EXPECT_EQ(exact.first().phone, "139");
}

TEST_P(MemberPointsTest, PointsAreShownAndProposedExactly)
{
    // The proposal is the amount that brings the points to zero, so -4 proposes 4. For 0 it is -0,
    // which the parser below refuses, so an unchanged proposal cannot be booked as an empty
    // adjustment.
    struct Case { const char* points; const char* shown; const char* proposal; };
    for (const Case& c : {Case{"10.6", "10.6", "-10.6"}, Case{"0", "0", "-0"}, Case{"7", "7", "-7"},
                          Case{"-4", "-4", "4"}, Case{"0.125", "0.125", "-0.125"}}) {
        SCOPED_TRACE(c.points);
        const Quantity q = Quantity::fromString(u8(c.points));
        EXPECT_EQ(PointsText(q), c.shown);
        EXPECT_EQ(ProposedAdjustment(q), c.proposal);
    }
    struct Parse { const char* text; bool ok; };
    // Zero in either spelling is refused, and so is anything from 100000000 up in size, which also
    // stops the 13-digit number.
    for (const Parse& p : {Parse{"-10.6", true}, Parse{"5", true}, Parse{"-0", false}, Parse{"0", false},
                           Parse{"", false}, Parse{"--5", false}, Parse{"abc", false},
                           Parse{"99999999.999", true}, Parse{"-100000000", false}, Parse{"6901234567892", false}}) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(ParseAdjustment(u8(p.text)).has_value(), p.ok);
    }
}

TEST_P(MemberPointsTest, AdjustmentsChangePointsAndWriteTheLedger)
{
    const PointsResult first = AdjustPoints(*fdm, adjustment("M1", "-10.6"));
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.message, u8("操作成功！"));
    EXPECT_EQ(first.number, "CJ" + today() + "0000");
    // 10.6 - 10.6 must be exactly zero; a binary fraction could leave a remainder.
    EXPECT_EQ(points("M1"), Quantity());
    QSqlQuery row = fdm->Run(QStringLiteral("SELECT jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfrj, jfjb, Jfjbbc, jfbz "
                                            "FROM jfmx"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), first.number);
    EXPECT_EQ(row.value(1).toString(), "M1");
    EXPECT_EQ(Quantity::fromVariant(row.value(2)), Quantity::fromString(QStringLiteral("-10.6")));
    EXPECT_EQ(row.value(3).toString(), "Admin");
    EXPECT_EQ(row.value(5).toString(), "001");
    EXPECT_EQ(row.value(6).toString(), u8("冲减积分"));
    // The server's time is not known in advance, so the three time columns are compared with each
    // other: one adjustment carries a single moment.
    EXPECT_EQ(dateTimeFromSql(row.value(7)), dateTimeFromSql(row.value(4)));
    EXPECT_EQ(dateTimeFromSql(row.value(8)), dateTimeFromSql(row.value(4)));
    EXPECT_EQ(row.value(9).toString(), "*");
    EXPECT_EQ(row.value(10).toString(), u8("生日赠送"));

    // A void card, one that earns no points, and a balance going below 0 are all accepted.
    fdm->Run(QStringLiteral("UPDATE hy SET kjf = 0"));
    const PointsResult second = AdjustPoints(*fdm, adjustment("M2", "-3"));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.number, "CJ" + today() + "0001");
    EXPECT_EQ(points("M2"), Quantity::fromInt(-3));
    EXPECT_EQ(count(QStringLiteral("jfmx")), 2);

    // An unknown member gets no ledger row, so the count stays at two.
    EXPECT_FALSE(AdjustPoints(*fdm, adjustment("M404", "5")).ok);
    EXPECT_EQ(count(QStringLiteral("jfmx")), 2);
    EXPECT_FALSE(AdjustPoints(*fdm, adjustment("M2", "100000000")).ok);  // past the cap, whatever asks
    EXPECT_EQ(points("M2"), Quantity::fromInt(-3));
    EXPECT_EQ(count(QStringLiteral("jfmx")), 2);
}

TEST_P(MemberPointsTest, AFailureAfterThePointsUpdateChangesNothing)
{
    // Without its table the ledger entry cannot be written. The points must then still be 10.6 and
    // not 15.6, which shows that both steps stand or fall together.
    fdm->Run(QStringLiteral("DROP TABLE jfmx"));
    const PointsResult r = AdjustPoints(*fdm, adjustment("M1", "5"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, u8("操作失败！"));
    EXPECT_EQ(points("M1"), Quantity::fromString(QStringLiteral("10.6")));
}

}  // namespace
