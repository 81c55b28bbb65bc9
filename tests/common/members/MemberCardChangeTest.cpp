/*
 * Exercises replacing a member's card and changing its password, from looking the card up to the
 * stored row and the log entry in xtrz. The fixture sets up five cards that differ in number, own
 * number, kind, status and password. Tests look up a card, pass its id with the typed values to
 * ChangeCard or ChangeCardPassword, then compare the message and the database. Refused card
 * changes must leave both the card and the log untouched.
 */
#include "MemberFixture.h"
#include "data/PasswordHash.h"
#include "members/MemberAccount.h"
#include "members/MemberCardChange.h"

namespace {
class MemberCardChangeTest : public MemberTest {
protected:
    void SetUp() override
    {
        MemberTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        addGrade("0001", "1");
        addCard({.id = "M1", .number = "8001", .balance = "50.00", .points = "3", .self = "A1"});
        addCard({.id = "M2", .number = "8002", .kind = "ZK", .self = "B2"});
        // M3's own number equals M4's card number, so a lookup of 8004 matches two cards and must
        // pick neither.
        addCard({.id = "M3", .number = "8003", .self = "8004"});
        addCard({.id = "M4", .number = "8004"});
        addCard({.id = "M5", .number = "8005", .status = "JY"});
        // Only M1 gets a password, stored as a hash, so the old-password checks have something to
        // verify against.
        fdm->Run(QStringLiteral("UPDATE hy SET hymm = ? WHERE Id = 'M1'"), {HashPassword(QStringLiteral("111"))});
        // The points row refers to the member by Id, not by card number, which is why it should
        // still belong to M1 after the number changes.
        fdm->Run(QStringLiteral("INSERT INTO jfmx (jfzdh, Hyid, zdjf) VALUES ('J1', 'M1', 3)"));
    }
    // Builds a request that is valid apart from what the caller varies: the new password and its
    // confirmation agree, and the new number also serves as the own number.
    CardChange change(const char* id, const char* oldPassword, const char* newNumber) const
    {
        CardChange c;
        c.memberId = u8(id);
        c.oldPassword = u8(oldPassword);
        c.newPassword = c.confirmation = QStringLiteral("222");
        c.newNumber = u8(newNumber);
        c.newSelfNumber = u8(newNumber);
        c.operatorCode = QStringLiteral("A01");
        c.stationCode = QStringLiteral("0000");
        return c;
    }
};
DB_TEST_SUITE(MemberCardChangeTest);

TEST_P(MemberCardChangeTest, TheLookupTakesOneUsableCardByNumberOrOwnNumber)
{
    EXPECT_EQ(FindCardToChange(*fdm, QStringLiteral(" A1 "))->id, "M1");
    EXPECT_EQ(FindCardToChange(*fdm, QStringLiteral("8001"))->id, "M1");
    EXPECT_FALSE(FindCardToChange(*fdm, QStringLiteral("8004"))) << "one card's number is another's own number";
    EXPECT_FALSE(FindCardToChange(*fdm, QStringLiteral("8005"))) << "void";
    EXPECT_FALSE(FindCardToChange(*fdm, QStringLiteral("9999")));
}

TEST_P(MemberCardChangeTest, TheMemberMovesToTheNewCardWithEverythingElseKept)
{
    const CardHolder holder = *FindCardToChange(*fdm, QStringLiteral("A1"));
    // The spaces around the password and the number must be dropped: \" 9001 \" is stored as 9001,
    // and \" 111 \" still matches the hash of 111.
    const CardChangeResult r = ChangeCard(*fdm, change(holder.id.toUtf8(), " 111 ", " 9001 "));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, u8("会员卡更换成功！"));
    // The member row keeps its Id and takes the new number, so the old number no longer finds a
    // card.
    EXPECT_FALSE(FindMemberCard(*fdm, QStringLiteral("8001")));
    const QSqlRecord m = member("M1");
    EXPECT_EQ(m.value("hybh").toString(), "9001");
    EXPECT_EQ(m.value("CardNum").toString(), "9001");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("222"), m.value("hymm").toString()));
    EXPECT_EQ(balance("M1"), yuan("50.00"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Hyid FROM jfmx")).toString(), "M1");
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT xtrz_lb FROM xtrz")).toString(), "XG");
}

TEST_P(MemberCardChangeTest, ADiscountCardChangesWithAnEmptyOldPassword)
{
    // M2 has no stored password, so an empty old one is accepted, and an empty new one must stay
    // empty in hymm instead of becoming a hash of nothing.
    CardChange c = change("M2", "", "9002");
    c.newPassword = c.confirmation = QString();
    ASSERT_TRUE(ChangeCard(*fdm, c).ok);
    EXPECT_TRUE(member("M2").value("hymm").toString().isEmpty());
}

TEST_P(MemberCardChangeTest, RefusalsChangeNothing)
{
    struct Case {
        CardChange change;
        const char* message;
        CardChangeField field;
    };
    CardChange mismatch = change("M1", "111", "9001");
    mismatch.confirmation = QStringLiteral("333");
    // Each case has one thing wrong, so the message and the field can be tied to that one check.
    // 8002 is refused because M2 already holds it.
    const Case cases[] = {
        {change("", "111", "9001"), "请输入要更换的会员卡号！", CardChangeField::Member},
        {change("M1", "111", " "), "请输入新卡卡号！", CardChangeField::NewNumber},
        {change("M1", "111", "8002"), "该会员卡号已存在！", CardChangeField::NewNumber},
        {mismatch, "两次密码不一致！", CardChangeField::NewPassword},
        {change("M1", "112", "9001"), "旧卡密码错误！", CardChangeField::OldPassword},
        {change("M1", "", "9001"), "旧卡密码错误！", CardChangeField::OldPassword},
    };
    for (const Case& c : cases) {
        const CardChangeResult r = ChangeCard(*fdm, c.change);
        EXPECT_FALSE(r.ok) << c.message;
        EXPECT_EQ(r.message, u8(c.message));
        EXPECT_EQ(r.field, c.field) << c.message;
    }
    // Checked after all the cases, so a single refusal that wrote something would show up here.
    EXPECT_EQ(member("M1").value("hybh").toString(), "8001");
    EXPECT_EQ(count("xtrz"), 0);
}

TEST_P(MemberCardChangeTest, ThePasswordChangeChecksTheOldOneAndStoresAHash)
{
    const CardHolder holder = *FindCardForPassword(*fdm, QStringLiteral(" 8001 "));
    // This local lambda hides the fixture's change() and sends a password request instead of a
    // card one.
    const auto change = [&](const QString& id, const char* old, const char* fresh, const char* confirmation) {
        return ChangeCardPassword(*fdm, {id, u8(old), u8(fresh), u8(confirmation), QStringLiteral("A01"), QStringLiteral("0000")});
    };
    EXPECT_EQ(change(QString(), "", "1", "1").message, u8("没有可操作的会员信息！"));
    // An id that matches no member gets the same answer as an empty id.
    EXPECT_EQ(change(QStringLiteral("GONE"), "", "1", "1").message, u8("没有可操作的会员信息！"));
    // Both the old password and the confirmation are wrong here, so the message shows which check
    // comes first.
    EXPECT_EQ(change(holder.id, "000", "1", "2").message, u8("密码不正确,请重新输入！")) << "the old password first";
    EXPECT_EQ(change(holder.id, "111", "1", "2").message, u8("两次密码输入不一致,请重新输入！"));
    // \" 456 \" and \"456\" count as equal because both are trimmed before they are compared; the
    // hash is then of 456 without spaces.
    const CardChangeResult r = change(holder.id, " 111", " 456 ", "456");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, u8("密码修改成功！"));
    const QString stored = member("M1").value("hymm").toString();
    EXPECT_NE(stored, "456");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("456"), stored));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz")).toString().endsWith(u8("[id:M1;姓名:张三]的密码")), true);
    EXPECT_FALSE(FindCardForPassword(*fdm, QStringLiteral("9999")));
    // Card 8005 has status JY, which the lookup for a card change refuses, yet the lookup for a
    // password change still finds it.
    EXPECT_EQ(FindCardForPassword(*fdm, QStringLiteral("8005"))->id, "M5") << "any status";
}
}  // namespace
