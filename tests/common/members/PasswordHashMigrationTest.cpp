/*
 * Runs the password migration once over four members and two customers and reads the columns back:
 * plain text must turn into a hash that verifies, while empty, null and already hashed values keep
 * their state.
 */
#include "MemberFixture.h"
#include "data/PasswordHash.h"
#include "schema/PasswordHashMigration.h"

namespace {
class PasswordHashMigrationTest : public MemberTest {};
DB_TEST_SUITE(PasswordHashMigrationTest);

TEST_P(PasswordHashMigrationTest, PlainPasswordsBecomeHashesOfTheSameText)
{
    // M3 starts out with a hash; a second hashing would leave a value that 4321 no longer verifies
    // against.
    const QString kept = HashPassword(QStringLiteral("4321"));
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hybh, hymm) VALUES ('M1', '8001', ' 1234 '), ('M2', '8002', ''), "
                            "('M3', '8003', ?), ('M4', '8004', NULL)"),
             {kept});
    fdm->Run(QStringLiteral("INSERT INTO Cus_Gz (CusCode, CusPass) VALUES ('XY1', 'abc'), ('XY2', '')"));
    HashMemberAndCustomerPasswords(*fdm);

    const auto stored = [&](const char* sql, const char* key) {
        return fdm->Scalar(QString::fromLatin1(sql), {QString::fromLatin1(key)}).toString();
    };
    const QString m1 = stored("SELECT hymm FROM hy WHERE Id = ?", "M1");
    EXPECT_TRUE(IsPasswordHash(m1));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("1234"), m1));
    // The spaces around " 1234 " are trimmed before hashing, so the old padded text is refused.
    EXPECT_FALSE(VerifyPassword(QStringLiteral(" 1234 "), m1));
    EXPECT_EQ(stored("SELECT hymm FROM hy WHERE Id = ?", "M2"), QString());
    EXPECT_EQ(stored("SELECT hymm FROM hy WHERE Id = ?", "M3"), kept);
    EXPECT_TRUE(stored("SELECT hymm FROM hy WHERE Id = ?", "M4").isEmpty());
    EXPECT_TRUE(VerifyPassword(QStringLiteral("abc"), stored("SELECT CusPass FROM Cus_Gz WHERE CusCode = ?", "XY1")));
    EXPECT_EQ(stored("SELECT CusPass FROM Cus_Gz WHERE CusCode = ?", "XY2"), QString());
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("1234")));
}

}  // namespace
