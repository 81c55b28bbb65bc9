/*
 * Takes a database from just before card numbers became unique, gives it members who share
 * numbers, and opens it the way a site starts. The first start must succeed and report the
 * duplicates; a later one, after they are resolved, must make the database refuse new ones.
 * addMember writes straight to the table and so meets only the database's own rules, while issue
 * and ChangeCard go through the services and meet their checks.
 */
#include "app/SiteDatabase.h"
#include "data/Schema.h"
#include "members/MemberCardChange.h"
#include "members/MemberIssue.h"
#include "schema/UniqueCardNumbers.h"
#include "support/DbFixture.h"
#include "support/MigrationsBefore.h"

// A site whose members already share card numbers when the database starts to enforce them.
namespace {
class CardNumberUpgradeTest : public DbTest {
protected:
    // The test builds the schema itself, stopping short of the migration under test.
    bool withSchema() const override { return false; }
    void addMember(const char* id, const char* number, const char* name)
    {
        fdm->Run("INSERT INTO hy (Id, hybh, hyxm, hydj, Status, hyfl, hyflms) VALUES (?, ?, ?, '0001', 'KY', 'ZK', ?)",
                 {QString::fromUtf8(id), QString::fromUtf8(number), QString::fromUtf8(name), QStringLiteral("折扣卡")});
    }
    MemberSaveResult issue(const char* number)
    {
        MemberEntry e;
        e.cardNumber = QString::fromUtf8(number);
        e.name = QStringLiteral("新会员");
        e.gradeCode = QStringLiteral("0001");
        e.kindText = QStringLiteral("折扣卡");
        e.statusText = QStringLiteral("可用");
        return IssueMember(*fdm, e, QStringLiteral("A01"), QStringLiteral("0000"));
    }
};
DB_TEST_SUITE(CardNumberUpgradeTest);

TEST_P(CardNumberUpgradeTest, DuplicatesAreNamedTheSiteStartsAndUniquenessFollowsOnceTheyAreGone)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, MigrationsBefore(UniqueCardNumbersVersion), &error)) << error.toStdString();
    fdm->Run("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '普通', 1, 'VIP')");
    // Two shared numbers, 8001 and 8003, and 8002 held by M3 alone, which the notice must not
    // mention.
    addMember("M1", "8001", "王五");
    addMember("M2", "8001", "李四");
    addMember("M3", "8002", "赵六");
    addMember("M4", "8003", "钱七");
    addMember("M5", "8003", "孙八");
    fdm->Disconnect();

    const SiteOpenResult opened = OpenSiteDatabase(*fdm, settings(), {});
    ASSERT_TRUE(opened.ready()) << opened.message.toStdString();
    // The version reaches the latest even though uniqueness is not enforced yet, so the version
    // alone does not tell whether it is.
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());
    ASSERT_EQ(opened.notices.size(), 1);
    const QString notice = opened.notices.first();
    for (const char* named : {"8001", "M1 王五", "M2 李四", "8003", "M4 钱七", "M5 孙八"})
        EXPECT_TRUE(notice.contains(QString::fromUtf8(named))) << named << " " << notice.toStdString();
    EXPECT_FALSE(notice.contains("8002"));
    // The same text is also kept in xtrz, exactly once.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = ?", {notice}).toInt(), 1);

    // The services refuse a new duplicate while the database cannot.
    EXPECT_EQ(issue("8002").message, QStringLiteral("会员卡号已存在！"));
    CardChange change;
    change.memberId = QStringLiteral("M3");
    change.newNumber = QStringLiteral("8001");
    EXPECT_EQ(ChangeCard(*fdm, change).message, QStringLiteral("该会员卡号已存在！"));
    // One row proves both refusals: the issue added no second 8002, and M3 kept the number.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM hy WHERE hybh = '8002'").toInt(), 1);

    // Once the duplicates are resolved, the next start makes the database enforce the rule.
    fdm->Run("UPDATE hy SET hybh = '8004' WHERE Id = 'M2'");
    // One pair is resolved by a new number, the other by removing a member; 8001 to 8004 now have
    // one holder each.
    fdm->Run("DELETE FROM hy WHERE Id = 'M5'");
    // No migration is due at this start, so enforcement has to be tried again apart from the
    // version.
    const SiteOpenResult next = OpenSiteDatabase(*fdm, settings(), {});
    ASSERT_TRUE(next.ready()) << next.message.toStdString();
    EXPECT_TRUE(next.notices.isEmpty());
    // No service stands in between here, so the error comes from the database itself.
    EXPECT_THROW(addMember("M9", "8001", "重复"), DbError);
    EXPECT_TRUE(issue("8009").ok);
}
}  // namespace
