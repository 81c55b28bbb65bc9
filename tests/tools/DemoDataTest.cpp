#include "support/DbFixture.h"
#include "DemoData.h"
#include "data/Schema.h"

class MakeDemoDbTest : public DbTest {
protected:
    bool withSchema() const override { return false; }
    int count(const QString& sql, const SqlParams& params = {}) { return fdm->Scalar(sql, params).toInt(); }
};
DB_TEST_SUITE(MakeDemoDbTest);

TEST_P(MakeDemoDbTest, ANewDatabaseGetsTheDemoSiteAndAnExistingOneIsLeftAlone)
{
    QString message;
    ASSERT_TRUE(MakeDemoDatabase(exeDir(), &message)) << message.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), LatestSchemaVersion());

    EXPECT_EQ(count("SELECT COUNT(DISTINCT Deskkind) FROM Sph WHERE DeskDepart = '0000'"), 6);
    EXPECT_GE(count("SELECT COUNT(*) FROM Sph"), 24);
    // Every admission item of a tag kind resolves to an item and its category, as the issue books it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Jbxmsz, Xfxm, xmlb WHERE kinid = xmlb AND Xmbm = jbxmbm AND xmmp = 1"),
              count("SELECT COUNT(*) FROM Jbxmsz"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Xfxm WHERE Xmdw NOT IN (SELECT dwmc FROM jldw)"), 0);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT FeeBZ) FROM Time_Fee"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BFH WHERE BF_Fee NOT IN (SELECT Time_code FROM Time_Fee)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM hy, zkfs WHERE hy.hydj = zkfs.zkfsbm AND djLb = 'VIP'"), 2);
    EXPECT_EQ(Money::fromVariant(fdm->Scalar("SELECT czje FROM hy WHERE hyfl = 'CZ'")), Money::fromYuan(1000));
    EXPECT_EQ(count("SELECT COUNT(*) FROM zkfs WHERE djLb = 'NORMAL' AND jzxz = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cus_Gz WHERE Cuszt = ?", {QStringLiteral("有效")}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ygzl WHERE ygzw IN ('JS', 'FW')"), 4);

    const int tags = count("SELECT COUNT(*) FROM Sph");
    ASSERT_TRUE(MakeDemoDatabase(exeDir(), &message)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("没有做任何改动"))) << message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sph"), tags);
}

TEST_P(MakeDemoDbTest, ADatabaseOfAnotherSchemaGetsNoDemo)
{
    QString message;
    ASSERT_TRUE(PrepareSchemaWith(*fdm, {Migrations().front()}, &message)) << message.toStdString();
    ASSERT_TRUE(MakeDemoDatabase(exeDir(), &message)) << message.toStdString();
    EXPECT_EQ(CurrentSchemaVersion(*fdm), 1);
    EXPECT_FALSE(fdm->TableExists("Sph"));
}
