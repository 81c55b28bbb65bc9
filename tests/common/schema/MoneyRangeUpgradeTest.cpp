#include "app/SiteDatabase.h"
#include "data/Schema.h"
#include "schema/MoneyRangeChecks.h"
#include "support/DbFixture.h"
#include "support/MigrationsBefore.h"

// A site that added tables of its own before the money range checks came: names that need
// quotes do not stop the upgrade, and their money columns are checked like this system's.
namespace {
class MoneyRangeUpgradeTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
};
DB_TEST_SUITE(MoneyRangeUpgradeTest);

TEST_P(MoneyRangeUpgradeTest, TablesAndColumnsNamedLikeKeywordsOrWithBlanksAreUpgraded)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, MigrationsBefore(MoneyRangeChecksVersion), &error)) << error.toStdString();
    fdm->Run("CREATE TABLE \"site report\" (\"order\" NUMERIC(18,2), \"a\"\"b\" NUMERIC(18,3))");
    fdm->Run("INSERT INTO \"site report\" VALUES (5, 1)");
    fdm->Run("CREATE VIEW hy_view AS SELECT * FROM hy");
    fdm->Disconnect();

    const SiteOpenResult opened = OpenSiteDatabase(*fdm, settings(), {});
    ASSERT_TRUE(opened.ready()) << opened.message.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());
    EXPECT_ANY_THROW(fdm->Run("UPDATE \"site report\" SET \"order\" = 1000000000000000"));
    EXPECT_ANY_THROW(fdm->Run("UPDATE \"site report\" SET \"a\"\"b\" = 1000000000000"));
    EXPECT_NO_THROW(fdm->Run("UPDATE \"site report\" SET \"order\" = 6"));
}
}  // namespace
