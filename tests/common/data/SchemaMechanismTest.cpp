/*
 * Runs short, made-up migration lists through PrepareSchemaWith, and the program's own list
 * through PrepareSchema, then checks the version reached, the tables and rows left, and the error
 * or notices handed back. The create functions below serve as the steps; a step is a number, a
 * name, a function and, if wanted, a check that can hold it back. Within a test the calls share
 * one database, so each starts from what the one before left and their order matters.
 */
#include "data/Schema.h"
#include "support/DbFixture.h"

class SchemaMechanismTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
};
DB_TEST_SUITE(SchemaMechanismTest);

namespace {
void createA(TFdm& fdm) { fdm.Run("CREATE TABLE A (x INTEGER)"); }
// Needs table A. The first two statements succeed and the third fails, so there is both a new
// table and a new row to take back.
void createBThenFail(TFdm& fdm)
{
    fdm.Run("CREATE TABLE B (y INTEGER)");
    fdm.Run("INSERT INTO A (x) VALUES (1)");
    fdm.Run("INSERT INTO NoSuchTable VALUES (1)");
}
void createC(TFdm& fdm) { fdm.Run("CREATE TABLE C (z INTEGER)"); }
}  // namespace

TEST_P(SchemaMechanismTest, MigratesStepByStepAndAFailedStepLeavesThePreviousVersion)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, {{1, "a", &createA}}, &error)) << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), 1);

    // Step 1 is already recorded and is skipped, as a second CREATE TABLE A would fail; only step
    // 2 runs.
    EXPECT_FALSE(PrepareSchemaWith(*fdm, {{1, "a", &createA}, {2, "b", &createBThenFail}}, &error));
    EXPECT_TRUE(error.contains("2"));
    EXPECT_EQ(CurrentSchemaVersion(*fdm), 1);
    EXPECT_FALSE(fdm->TableExists("B"));
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM A").toInt(), 0);

    // An older database is migrated in place, never recreated.
    fdm->Run("INSERT INTO A (x) VALUES (7)");
    // Numbers may have gaps: the database goes from 1 straight to 3.
    ASSERT_TRUE(PrepareSchemaWith(*fdm, {{1, "a", &createA}, {3, "c", &createC}}, &error)) << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), 3);
    EXPECT_EQ(fdm->Scalar("SELECT x FROM A").toInt(), 7);
    EXPECT_TRUE(fdm->TableExists("C"));
}

TEST_P(SchemaMechanismTest, ANewerDatabaseIsRefusedAndLeftUntouched)
{
    QString error;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, {{1, "a", &createA}, {5, "c", &createC}}, &error));
    EXPECT_FALSE(PrepareSchema(*fdm, &error) && LatestSchemaVersion() < 5);
    // The list ends at 1 while the database stands at 5, so the call must fail and ask for a newer
    // program.
    EXPECT_FALSE(PrepareSchemaWith(*fdm, {{1, "a", &createA}}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("请升级程序"))) << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), 5);
    EXPECT_TRUE(fdm->TableExists("C"));
}

TEST_P(SchemaMechanismTest, TheRealSchemaIsCreatedOnceAndASecondStartChangesNothing)
{
    QString error;
    ASSERT_TRUE(PrepareSchema(*fdm, &error)) << error.toStdString();
    const int version = CurrentSchemaVersion(*fdm);
    EXPECT_EQ(version, LatestSchemaVersion());
    // Alters a row the schema itself put in, so a second start that filled the table again would
    // show.
    fdm->Run("UPDATE Table_id SET code = ? WHERE lb = ?", {"2612130007", "ZJXF"});
    auto second = openSecond();
    ASSERT_TRUE(PrepareSchema(*second, &error)) << error.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*second), version);
    EXPECT_EQ(second->Scalar("SELECT code FROM Table_id WHERE lb = ?", {"ZJXF"}).toString(), "2612130007");
    EXPECT_EQ(second->Scalar("SELECT COUNT(*) FROM ver").toInt(), 1);
}

namespace {
bool g_ready = false;
// An empty answer lets the step run; any other text holds it back and comes back as a notice.
QString blockedUntilReady(TFdm&) { return g_ready ? QString() : QStringLiteral("还不能升级"); }
}  // namespace

TEST_P(SchemaMechanismTest, ABlockedMigrationIsLeftOutAndTriedAgainAtEachStart)
{
    // The test ends with this set to true, so a run for another backend has to reset it.
    g_ready = false;
    const std::vector<Migration> migrations{{1, "a", &createA}, {2, "c", &createC, &blockedUntilReady}, {3, "b", &createBThenFail}};
    std::vector<Migration> withoutFailure = migrations;
    withoutFailure[2] = {3, "d", [](TFdm& f) { f.Run("CREATE TABLE D (w INTEGER)"); }};
    QString error;
    QStringList notices;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, withoutFailure, &error, &notices)) << error.toStdString();
    EXPECT_EQ(notices, QStringList{QStringLiteral("还不能升级")});
    EXPECT_FALSE(fdm->TableExists("C"));
    EXPECT_TRUE(fdm->TableExists("D"));
    // The version is the highest step applied, so 3 does not mean that step 2 has run.
    EXPECT_EQ(CurrentSchemaVersion(*fdm), 3);

    notices.clear();
    ASSERT_TRUE(PrepareSchemaWith(*fdm, withoutFailure, &error, &notices));
    EXPECT_EQ(notices.size(), 1);
    EXPECT_FALSE(fdm->TableExists("C"));

    g_ready = true;
    notices.clear();
    ASSERT_TRUE(PrepareSchemaWith(*fdm, withoutFailure, &error, &notices)) << error.toStdString();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(fdm->TableExists("C"));
    // One row for each applied step: 1 and 3 from the first start, 2 from the last.
    EXPECT_EQ(fdm->Scalar("SELECT COUNT(*) FROM SchemaVersion").toInt(), 3);
}
