/*
 * Checks how RemarkService numbers, validates, changes and deletes the remarks kept in bzsm. Add
 * takes a category and a text and assigns the code itself, from one of two independent series:
 * short two-digit codes, or codes made of the server's date and a four-digit counter. The tests
 * look at the table with SQL after the calls, since the order of the additions decides which code
 * a remark gets.
 */
#include "../SettingsFixture.h"
#include "remarks/RemarkService.h"

namespace {

class RemarkServiceTest : public SettingsTest {
protected:
    QStringList Ids() { return Rows(QStringLiteral("SELECT id FROM bzsm ORDER BY id")); }
};
DB_TEST_SUITE(RemarkServiceTest);

TEST_P(RemarkServiceTest, TheTwoCodeSeriesCountApartAndNeverCollide)
{
    RemarkService service(*fdm, who);
    // The date comes from the database server, as the codes do, so a differing local clock cannot
    // upset the expectation.
    const QString day = fdm->ServerNow().toString(QStringLiteral("yyMMdd"));
    // Categories 0, 2 and 4 draw on the short series and get 00, 01 and 02. Categories 1 and 3
    // draw on the dated one and get 0001 and 0002 after the day.
    ASSERT_TRUE(service.Add(QStringLiteral("0"), QStringLiteral("贵宾")));
    ASSERT_TRUE(service.Add(QStringLiteral("1"), QStringLiteral("加冰")));
    ASSERT_TRUE(service.Add(QStringLiteral("2"), QStringLiteral("身份证")));
    ASSERT_TRUE(service.Add(QStringLiteral("3"), QStringLiteral("现金押金")));
    ASSERT_TRUE(service.Add(QStringLiteral("4"), QStringLiteral("点错了")));
    EXPECT_EQ(Ids(), (QStringList{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), day + "0001",
                                  day + "0002"}));
    // An earlier day's code and a typed one do not disturb either series.
    fdm->Run(QStringLiteral("INSERT INTO bzsm (id, mc, lb) VALUES (?, ?, ?)"),
             {QStringLiteral("0001019999"), QStringLiteral("旧"), QStringLiteral("5")});
    // The inserted code ends in 9999 but has another date, so today's counter goes on to 0003 and
    // the short series to 03.
    EXPECT_EQ(service.NextCode(QStringLiteral("4")), QStringLiteral("03"));
    EXPECT_EQ(service.NextCode(QStringLiteral("6")), day + "0003");

    QStringList texts;
    for (const Remark& r : service.Remarks(QStringLiteral("3"))) texts << r.Id + u'|' + r.Text + u'|' + r.Category;
    EXPECT_EQ(texts, QStringList{day + "0002|现金押金|3"});
}

TEST_P(RemarkServiceTest, TextsAreUniqueOverAllCategories)
{
    RemarkService service(*fdm, who);
    // The blanks around the text are dropped before storing, which is why the later attempts
    // without them count as duplicates.
    ASSERT_TRUE(service.Add(QStringLiteral("0"), QStringLiteral(" 贵宾 ")));
    ASSERT_TRUE(service.Add(QStringLiteral("0"), QStringLiteral("熟客")));
    struct Case {
        const char* what;
        SettingsResult result;
        QString message;
    };
    // The calls run in list order while the list is being built, before the loop looks at any
    // result. Every one must be refused, so none changes the data the next one meets. Even saving
    // remark 00 with its own text counts as a duplicate.
    const QList<Case> cases{
        {"other category", service.Add(QStringLiteral("2"), QStringLiteral("贵宾")), QStringLiteral("该说明已经存在！")},
        {"unchanged", service.Change(QStringLiteral("00"), QStringLiteral("贵宾 ")), QStringLiteral("该说明已经存在！")},
        {"another's text", service.Change(QStringLiteral("00"), QStringLiteral("熟客")), QStringLiteral("该说明已经存在！")},
        {"empty", service.Add(QStringLiteral("0"), QStringLiteral("  ")), QStringLiteral("请填写说明内容！")},
        {"no category", service.Add(QString(), QStringLiteral("新")), QStringLiteral("请选择说明类别！")},
        {"gone", service.Change(QStringLiteral("77"), QStringLiteral("新")), QStringLiteral("操作失败！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.message, c.message);
    }
    // Confirms that the refused calls left two rows and that a change keeps the code and category.
    ASSERT_TRUE(service.Change(QStringLiteral("00"), QStringLiteral("大贵宾")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT id, mc, lb FROM bzsm ORDER BY id")),
              (QStringList{QStringLiteral("00|大贵宾|0"), QStringLiteral("01|熟客|0")}));
    ASSERT_TRUE(service.Delete(QStringLiteral("01")));
    EXPECT_EQ(Ids(), QStringList{QStringLiteral("00")});

    LoginState nobody;
    EXPECT_EQ(RemarkService(*fdm, nobody).Add(QStringLiteral("0"), QStringLiteral("x")).message, NoRightText);
}

}  // namespace
