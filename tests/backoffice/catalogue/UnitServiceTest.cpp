/*
 * Adds and deletes units through UnitService and reads the jldw table back to see what was stored.
 * The steps depend on their order, because the later ones use the codes and names the first adds
 * left behind.
 */
#include "CatalogueFixture.h"
#include "catalogue/UnitService.h"

namespace {

class UnitServiceTest : public CatalogueTest {};
DB_TEST_SUITE(UnitServiceTest);

TEST_P(UnitServiceTest, AddsDatedCodesAndUniqueNames)
{
    UnitService units(*fdm, login);
    const QString day = fdm->ServerNow().toString(QStringLiteral("yyMMdd"));
    QString code;
    ASSERT_TRUE(units.Add(QStringLiteral(" 瓶 "), &code));
    EXPECT_EQ(code, day + QStringLiteral("0000"));
    ASSERT_TRUE(units.Add(QStringLiteral("份"), &code));
    EXPECT_EQ(code, day + QStringLiteral("0001"));
    // The first add already holds this name, as its outer spaces do not count. Neither refused add
    // leaves a row, so the count stays 2.
    EXPECT_EQ(units.Add(QStringLiteral("瓶")).message, QStringLiteral("名称已经存在！"));
    EXPECT_EQ(units.Add(QStringLiteral("  ")).message, QStringLiteral("名称不能为空！"));
    EXPECT_EQ(Count(QStringLiteral("jldw")), 2);

    // Items keep the name: deleting a used unit changes no item.
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, Xmdw) VALUES ('000000', '瓶')"));
    ASSERT_TRUE(units.Delete(day + QStringLiteral("0000")));
    EXPECT_EQ(Count(QStringLiteral("jldw")), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT Xmdw FROM Xfxm")).toString(), QStringLiteral("瓶"));
    EXPECT_EQ(units.Delete(QStringLiteral("nothing")).message, QStringLiteral("没有可操作的信息！"));
}

}  // namespace
