/*
 * Tests the area service against a real database: code proposals, saving, editing and deleting.
 * Results are checked twice over, by the message and field returned to the window and by the rows
 * left in Area, so a refusal that still changed the table would show.
 */
#include "CatalogueFixture.h"
#include "catalogue/AreaService.h"

namespace {

class AreaServiceTest : public CatalogueTest {};
DB_TEST_SUITE(AreaServiceTest);

TEST_P(AreaServiceTest, ProposesTwoDigitCodesAndRefusesADuplicate)
{
    AreaService areas(*fdm, login);
    // Clears the areas a fresh site starts with, so that the first proposal and the later row
    // counts depend only on this test.
    fdm->Run(QStringLiteral("DELETE FROM Area"));
    EXPECT_EQ(areas.ProposeCode(), QStringLiteral("00"));
    // Blanks around code and name are trimmed before storing: the rows are looked up as '07', and
    // the next proposal is one above it, 08.
    ASSERT_TRUE(areas.Save({QStringLiteral(" 07 "), QStringLiteral(" 二楼 "), QStringLiteral("关")}, true));
    EXPECT_EQ(areas.ProposeCode(), QStringLiteral("08"));
    EXPECT_EQ(Value(QStringLiteral("SELECT qymc FROM Area WHERE qybm = '07'")).toString(), QStringLiteral("二楼"));
    EXPECT_EQ(Value(QStringLiteral("SELECT czy FROM Area WHERE qybm = '07'")).toString(), QStringLiteral("1001"));
    EXPECT_EQ(Value(QStringLiteral("SELECT xtmr FROM Area WHERE qybm = '07'")).toInt(), 0);

    const SettingsResult duplicate = areas.Save({QStringLiteral("07"), QStringLiteral("别的")}, true);
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(duplicate.message, QStringLiteral("编码已经存在！"));
    EXPECT_EQ(duplicate.field, QStringLiteral("RzEdit3"));

    struct Case { const char* code; const char* name; const char* message; const char* field; };
    // A code or name of blanks alone counts as empty. Code 09 is still free, so only the name can
    // be at fault in the second case.
    for (const Case& c : {Case{" ", "名", "编码不能为空！", "RzEdit3"}, Case{"09", "  ", "区域名称不能为空！", "RzEdit4"}}) {
        const SettingsResult r = areas.Save({QString::fromUtf8(c.code), QString::fromUtf8(c.name)}, true);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.field, QString::fromUtf8(c.field));
    }
    EXPECT_EQ(Count(QStringLiteral("Area")), 1);

    // Edit: the name and state change; an area that is gone is a failure.
    ASSERT_TRUE(areas.Save({QStringLiteral("07"), QStringLiteral("三楼"), QStringLiteral("开")}, false));
    EXPECT_EQ(Value(QStringLiteral("SELECT qymc FROM Area WHERE qybm = '07'")).toString(), QStringLiteral("三楼"));
    EXPECT_EQ(areas.Save({QStringLiteral("55"), QStringLiteral("无")}, false).message, QStringLiteral("操作失败！"));
    EXPECT_EQ(Count(QStringLiteral("Area")), 1);
}

TEST_P(AreaServiceTest, DeleteRefusesBuiltInAndUsedAreas)
{
    AreaService areas(*fdm, login);
    for (const char* code : {"01", "02", "03"})
        ASSERT_TRUE(areas.Save({QString::fromLatin1(code), QStringLiteral("区")}, true));
    // Use is looked for in two tables: a row in Sph holds area 01 and a row in BFH holds area 02,
    // while 03 stays unused and can be deleted.
    fdm->Run(QStringLiteral("INSERT INTO Sph (Deskcode, DeskDepart) VALUES ('A01', '01')"));
    fdm->Run(QStringLiteral("INSERT INTO BFH (BF_bm, BF_syd) VALUES ('801', '02')"));

    struct Case { const char* code; const char* message; };
    for (const Case& c : {Case{"0000", "系统内置，不能删除！"}, Case{"01", "该区域已经被使用不能被删除！"},
                          Case{"02", "该区域已经被使用不能被删除！"}, Case{"99", "没有可操作的信息！"}}) {
        SCOPED_TRACE(c.code);
        // CheckDelete and Delete must give the same answer.
        EXPECT_EQ(areas.CheckDelete(QString::fromLatin1(c.code)).message, QString::fromUtf8(c.message));
        EXPECT_EQ(areas.Delete(QString::fromLatin1(c.code)).message, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(areas.Delete(QStringLiteral("03")));
    // Three areas were added and one deleted, so the third row left is one the site began with.
    EXPECT_EQ(Count(QStringLiteral("Area")), 3);

    LoginState clerk;  // without bmwh
    AreaService refused(*fdm, clerk);
    // Area 01 is also in use, yet the missing right is what gets reported: rights are checked
    // first.
    EXPECT_EQ(refused.Delete(QStringLiteral("01")).message, QStringLiteral("您没有此项操作的权限！"));
    EXPECT_FALSE(refused.Save({QStringLiteral("05"), QStringLiteral("区")}, true));
    EXPECT_EQ(Count(QStringLiteral("Area")), 3);
}

}  // namespace
