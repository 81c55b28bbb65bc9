/*
 * Tests the station service against a database that already holds the default station 0000, and
 * the designer helpers that choose a template name and check the access code. Station tests add a
 * row, act through the service and read back either by Settings or by SQL. The longest one saves
 * every tab in turn with all columns changed, to prove that a save stays within its tab. The
 * helpers take paper and date as arguments, so their results do not depend on the machine or the
 * day.
 */
#include "../SettingsFixture.h"
#include "stations/StationService.h"

namespace {

class StationServiceTest : public SettingsTest {};
DB_TEST_SUITE(StationServiceTest);

TEST_P(StationServiceTest, CodesAreProposedAfterTheHighestAndChecked)
{
    StationService service(*fdm, who);
    EXPECT_EQ(service.ProposeCode(), QStringLiteral("001"));  // after the default "0000"
    // The blanks around the name are dropped before it is stored, as the row read back below
    // shows.
    ASSERT_TRUE(service.Add(QStringLiteral("001"), QStringLiteral(" 前台一 ")));
    EXPECT_EQ(service.ProposeCode(), QStringLiteral("002"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Sydbm, sydmc, sydmr FROM Syd WHERE Sydbm = ?"), {QStringLiteral("001")}),
              QStringList{QStringLiteral("001|前台一|0")});

    struct Case {
        const char* what;
        SettingsResult result;
        QString message;
    };
    // The service calls run while this list is built, from top to bottom; the loop afterwards only
    // compares their results.
    const QList<Case> cases{
        {"empty code", service.Add(QStringLiteral(" "), QStringLiteral("x")), QStringLiteral("编码不能为空！")},
        {"empty name", service.Add(QStringLiteral("002"), QStringLiteral(" ")), QStringLiteral("收银点名称不能为空！")},
        {"taken", service.Add(QStringLiteral("001"), QStringLiteral("x")), QStringLiteral("编码已经存在！")},
        {"gone", service.Rename(QStringLiteral("009"), QStringLiteral("x")), QStringLiteral("操作失败！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.message, c.message);
    }
    ASSERT_TRUE(service.Rename(QStringLiteral("001"), QStringLiteral("前台甲")));
    QStringList names;
    for (const StationEntry& s : service.Stations()) names << s.Code + u'|' + s.Name + u'|' + (s.IsDefault ? u'1' : u'0');
    EXPECT_EQ(names, (QStringList{QStringLiteral("0000|默认收银点|1"), QStringLiteral("001|前台甲|0")}));
}

TEST_P(StationServiceTest, TheDefaultStationIsNeverDeleted)
{
    StationService service(*fdm, who);
    ASSERT_TRUE(service.Add(QStringLiteral("001"), QStringLiteral("前台一")));
    const SettingsResult refused = service.Delete(QStringLiteral("0000"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("系统默认不能删除！"));
    ASSERT_TRUE(service.Delete(QStringLiteral("001")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Sydbm FROM Syd")), QStringList{QStringLiteral("0000")});

    // A login without rights gets NoRightText even for the default station, so the right is
    // checked before the station.
    LoginState nobody;
    EXPECT_EQ(StationService(*fdm, nobody).Delete(QStringLiteral("0000")).message, NoRightText);
}

TEST_P(StationServiceTest, EachTabWritesOnlyItsOwnColumns)
{
    StationService service(*fdm, who);
    ASSERT_TRUE(service.Add(QStringLiteral("001"), QStringLiteral("前台一")));
    const QVariantMap fresh = service.Settings(QStringLiteral("001"));
    // A new station starts with 1 in both columns, although Add was given only a code and a name.
    EXPECT_EQ(fresh.value(QStringLiteral("Sy_fs")).toInt(), 1);
    EXPECT_EQ(fresh.value(QStringLiteral("KF_fs")).toInt(), 1);

    struct Case {
        StationTab tab;
        const char* message;
    };
    const QList<Case> cases{{StationTab::Common, "保存成功，前台重启后生效！"},
                            {StationTab::Receipt, "保存成功！"},
                            {StationTab::ShoeSlip, "保存成功！"},
                            {StationTab::Cashier, "保存成功，前台重启后生效！"},
                            {StationTab::Rooms, "保存成功！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tab));
        // Read anew in each round, because the tabs saved earlier have already changed their
        // columns.
        const QVariantMap before = service.Settings(QStringLiteral("001"));
        // Every column of every tab set: only the saved tab's may change.
        QVariantMap all;
        for (auto it = before.begin(); it != before.end(); ++it) {
            // The value must fit the column's type: 3 for copies, true for flags, and text with
            // blanks around it for the rest, which makes trimming visible.
            if (IsStationCopies(it.key())) all[it.key()] = 3;
            else if (IsStationFlag(it.key())) all[it.key()] = true;
            else all[it.key()] = QStringLiteral(" 文字 ");
        }
        const SettingsResult saved = service.SaveTab(QStringLiteral("001"), c.tab, all);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(saved.message, QString::fromUtf8(c.message));
        const QVariantMap after = service.Settings(QStringLiteral("001"));
        for (auto it = before.begin(); it != before.end(); ++it) {
            const bool own = StationTabColumns(c.tab).contains(it.key());
            // A column of the saved tab must now hold the value passed in; any other must still
            // hold what it had before this round, although a new value was passed for it too.
            QVariant expected = own ? all.value(it.key()) : it.value();
            // Text is trimmed on saving, so the blanks are gone from what is expected. The
            // exception is sy_dyjmc, which goes into the table with its blanks.
            if (own && expected.toString() == u" 文字 ")
                expected = it.key() == u"sy_dyjmc" ? QStringLiteral(" 文字 ") : QStringLiteral("文字");
            if (it.key() == u"sy_dyjmc" && own) {
                // Stored as shown, read back trimmed like every text.
                EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT sy_dyjmc FROM Syd WHERE Sydbm = ?"), {QStringLiteral("001")})
                              .toString(),
                          QStringLiteral(" 文字 "));
                // Settings trims on reading, so the comparison below expects the short form for
                // this column as well.
                expected = QStringLiteral("文字");
            }
            EXPECT_EQ(after.value(it.key()), expected) << it.key().toStdString();
        }
    }
    // The default station stayed as it was.
    EXPECT_EQ(service.Settings(QStringLiteral("0000")).value(QStringLiteral("sy_Paper")).toString(), QStringLiteral("80"));
}

TEST_P(StationServiceTest, RoomTabRoundTripsTheTwoReminders)
{
    StationService service(*fdm, who);
    // Starts from the full settings and changes three values, much as a window would hand them
    // over.
    QVariantMap rooms = service.Settings(QStringLiteral("0000"));
    // The two flags get opposite values, so mixing them up would be noticed.
    rooms[QStringLiteral("Sy_BF_CS")] = true;
    rooms[QStringLiteral("Sy_BF_YD")] = false;
    // The name is kept as given, even if no such printer is installed on this machine.
    rooms[QStringLiteral("KF_dyjmc")] = QStringLiteral("不在本机的打印机");
    ASSERT_TRUE(service.SaveTab(QStringLiteral("0000"), StationTab::Rooms, rooms));
    const QVariantMap read = service.Settings(QStringLiteral("0000"));
    EXPECT_TRUE(read.value(QStringLiteral("Sy_BF_CS")).toBool());
    EXPECT_FALSE(read.value(QStringLiteral("Sy_BF_YD")).toBool());
    EXPECT_EQ(read.value(QStringLiteral("KF_dyjmc")).toString(), QStringLiteral("不在本机的打印机"));
}

TEST_P(StationServiceTest, SavingAStationDeletedMeanwhileFails)
{
    StationService service(*fdm, who);
    // No station 777 exists, so there is no row to update; that must come back as a failure and
    // not as a silent success.
    const SettingsResult r = service.SaveTab(QStringLiteral("777"), StationTab::Common, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("保存失败！"));
}

// Needs no database, so it is a plain test and runs once instead of once per database.
TEST(StationDesignerTest, LinksOpenTheTemplateOfTheirPaper)
{
    struct Case {
        DesignerLink link;
        const char* paper;
        const char* name;
    };
    // An empty paper falls back to 58, a known width is added to the name, and 其它 leaves the name
    // bare. The shoe slip ignores the paper: 58 still gives 取鞋单.
    const Case cases[] = {
        {DesignerLink::Receipt, "", "结帐单58"},      {DesignerLink::Receipt, "76", "结帐单76"},
        {DesignerLink::Receipt, "其它", "结帐单"},    {DesignerLink::Unsettled, "80", "未结单80"},
        {DesignerLink::Unsettled, "其它", "未结单"},  {DesignerLink::RoomSlip, "76", "开房单76"},
        {DesignerLink::RoomSlip, "其它", "开房单"},   {DesignerLink::ShoeSlip, "58", "取鞋单"},
        {DesignerLink::ShoeMatching, "其它", "对鞋单"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesignerTemplateName(c.link, QString::fromUtf8(c.paper)), QString::fromUtf8(c.name))
            << int(c.link) << c.paper;
    EXPECT_EQ(DesignerAccessCode(QDate(2024, 5, 17)), QStringLiteral("94827975"));
    // The code depends on the date, so the next day needs another one.
    EXPECT_NE(DesignerAccessCode(QDate(2024, 5, 18)), DesignerAccessCode(QDate(2024, 5, 17)));
}

TEST_P(StationServiceTest, OnlyTheRightAccessCodeIsLogged)
{
    // The date is passed in, so the expected code holds on whatever day the test runs.
    const QDate today(2024, 5, 17);
    const SettingsResult wrong = CheckDesignerAccessCode(*fdm, who, QStringLiteral("12345678"), today);
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, QStringLiteral("安全码错误！！"));
    // A wrong code leaves no DK entry in the log.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = ?"), {QStringLiteral("DK")}), 0);
    // Blanks around the code are ignored, and the log entry below holds it without them.
    ASSERT_TRUE(CheckDesignerAccessCode(*fdm, who, QStringLiteral(" 94827975 "), today));
    EXPECT_EQ(LogRows(QStringLiteral("Admin进入设计器，验证码94827975"), QStringLiteral("DK")), 1);
}

}  // namespace
