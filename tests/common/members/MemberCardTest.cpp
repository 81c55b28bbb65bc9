/*
 * Checks how a member card is looked up, how its password is verified and how its count of uses
 * for the day starts again. Each test runs on a database fixture, writes rows straight into table
 * hy, calls the function under test and compares the returned value or the stored column.
 * LookupMemberCard returns a variant, either the refusal text for the cashier or the MemberCard,
 * so the tests check which alternative is held before reading it.
 */
#include "members/MemberCard.h"
#include "data/PasswordHash.h"
#include "support/DbFixture.h"

namespace {
class MemberCardTest : public DbTest {
protected:
    // The card number is "K" plus the id, so id M1 is found as KM1. The literals 123.45, 7, 5 and
    // 2 are what the lookup test expects back as balance, points, uses left and uses today.
    void addCard(const QString& id, const char* status, const QString& passwordHash = QString()) const
    {
        fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, Status, hyfl, hyflms, hydj, hymm, czje, dqjf, "
                                "xfcs, DayUse) VALUES (?, ?, 'N1', ?, ?, 'CZ', ?, 'VIP', ?, 123.45, 7, 5, 2)"),
                 {id, QStringLiteral("K") + id, QString::fromUtf8("张三"), QString::fromLatin1(status),
                  QString::fromUtf8("储值卡"), passwordHash});
    }
    int usesToday(const QString& id) const
    {
        return fdm->Scalar(QStringLiteral("SELECT DayUse FROM hy WHERE Id = ?"), {id}).toInt();
    }
};
DB_TEST_SUITE(MemberCardTest);

TEST_P(MemberCardTest, DailyUsesStartAgainAfterADay)
{
    struct Case { const char* name; int minutesAgo; int expected; };
    const QList<Case> cases{{"23:59 ago keeps today's count", 1439, 2}, {"a full day ago starts again", 1440, 0},
                            {"never used keeps it", -1, 2}};
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("M%1").arg(++serial);
        addCard(id, "KY");
        // Case -1 leaves xfsj as the insert left it. The extra 30 seconds put the 1439 case 86370
        // seconds back, half a minute short of a day, so a slow run does not tip it over the
        // limit.
        if (c.minutesAgo >= 0)
            fdm->Run(QStringLiteral("UPDATE hy SET xfsj = ? WHERE Id = ?"),
                     {fdm->ServerNow().addSecs(-60 * c.minutesAgo + (c.minutesAgo == 1439 ? -30 : 0)), id});
        ResetDailyUses(*fdm, QStringLiteral("K") + id);
        EXPECT_EQ(usesToday(id), c.expected);
    }
}

TEST_P(MemberCardTest, LookupFindsOnlyUsableCards)
{
    addCard(QStringLiteral("M1"), "KY");
    addCard(QStringLiteral("M2"), "GS");
    struct Case { const char* number; const char* refusal; };
    for (const Case& c : {Case{"  ", "请刷卡或输入卡号！"}, Case{"K404", "没有可操作的会员信息！"},
                          Case{"KM2", "该卡已停用！"}}) {
        const auto found = LookupMemberCard(*fdm, QString::fromLatin1(c.number));
        ASSERT_TRUE(std::holds_alternative<QString>(found)) << c.number;
        EXPECT_EQ(std::get<QString>(found), QString::fromUtf8(c.refusal));
    }
    // The blanks around the number must be trimmed before the lookup.
    const auto found = LookupMemberCard(*fdm, QStringLiteral(" KM1 "));
    ASSERT_TRUE(std::holds_alternative<MemberCard>(found));
    const MemberCard& card = std::get<MemberCard>(found);
    EXPECT_EQ(card.id, QStringLiteral("M1"));
    EXPECT_EQ(card.name, QString::fromUtf8("张三"));
    EXPECT_EQ(card.balance, Money::fromString(QStringLiteral("123.45")));
    EXPECT_EQ(card.points, Quantity::fromInt(7));
    EXPECT_EQ(card.usesLeft, 5);
    EXPECT_EQ(card.usesToday, 2);
    EXPECT_TRUE(card.paysAmounts());
    EXPECT_FALSE(card.hasPassword());
}

TEST_P(MemberCardTest, PasswordIsCheckedAgainstTheSaltedHash)
{
    addCard(QStringLiteral("M1"), "KY", HashPassword(QStringLiteral("8642")));
    // std::get throws if the lookup refused, which fails the test here.
    const MemberCard card = std::get<MemberCard>(LookupMemberCard(*fdm, QStringLiteral("KM1")));
    EXPECT_TRUE(card.hasPassword());
    EXPECT_TRUE(MemberPasswordMatches(card, QStringLiteral(" 8642 ")));
    EXPECT_FALSE(MemberPasswordMatches(card, QStringLiteral("8641")));
    EXPECT_FALSE(MemberPasswordMatches(card, QString()));
}
}  // namespace
