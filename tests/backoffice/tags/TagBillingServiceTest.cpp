/*
 * Tests the two hand-tag billing rules, the surcharge after a delay (xtcs row SPYZ) and the
 * overnight fee (row SPGYF), together with the surcharge items in spjfxm. TagBillingService stores
 * both rules with one Save, so the tests look at both rows after a success, a refusal and a
 * database failure. The fixture supplies the items to choose from and a valid set of rules, which
 * the cases then alter.
 */
#include "../SettingsFixture.h"
#include "tags/TagBillingService.h"

namespace {

class TagBillingServiceTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it must be
        // checked before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The first two items have xmkczt false and xfjfxm true, the third has them the other way
        // round. Only the first two may be offered.
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmkczt, xfjfxm) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("000001"), QStringLiteral("浴资"), false, true});
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmkczt, xfjfxm) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("000002"), QStringLiteral("过夜费"), false, true});
        fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmkczt, xfjfxm) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("000003"), QStringLiteral("啤酒"), true, false});
    }
    QStringList RuleRows()
    {
        // COALESCE shows a missing Intvalue as 0, while a null Zmvalue comes out as empty text.
        // Sorting by code puts SPGYF before SPYZ, and the expected lists rely on that.
        return Rows(QStringLiteral("SELECT code, Bitvalue, COALESCE(Intvalue, 0), Zmvalue FROM xtcs "
                                   "WHERE code IN ('SPYZ', 'SPGYF') ORDER BY code"));
    }
    static TagBillingRules Rules()
    {
        // A delay of 3 hours 30 minutes and an overnight window from 0:00 to 5:00. FromMinute and
        // ToMinute keep their defaults, which the reading test expects to be 0.
        TagBillingRules r;
        r.SurchargeOn = true;
        r.Hours = 3;
        r.Minutes = 30;
        r.OvernightOn = true;
        r.OvernightItem = QStringLiteral("000002");
        r.FromHour = 0;
        r.ToHour = 5;
        return r;
    }
};
DB_TEST_SUITE(TagBillingServiceTest);

TEST_P(TagBillingServiceTest, SavesBothRulesAndReadsThemBack)
{
    TagBillingService service(*fdm, who);
    QStringList offered;
    for (const OfferedItem& i : service.OfferedItems()) offered << i.Code;
    EXPECT_EQ(offered, (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));

    ASSERT_TRUE(service.AddSurchargeItem({QStringLiteral("000001"), QStringLiteral("浴资"), QStringLiteral("男宾手牌")}));
    // The same item may be listed again under another tag kind. Only the pair of item and kind
    // must be unique, as the next refusal shows.
    ASSERT_TRUE(service.AddSurchargeItem({QStringLiteral("000001"), QStringLiteral("浴资"), QStringLiteral("女宾手牌")}));
    EXPECT_EQ(service.AddSurchargeItem({QStringLiteral("000001"), QStringLiteral("浴资"), QStringLiteral("男宾手牌")}).message,
              QStringLiteral("该项目已经存在！"));
    EXPECT_EQ(service.AddSurchargeItem({QStringLiteral("000001"), QStringLiteral("浴资"), QStringLiteral(" ")}).message,
              QStringLiteral("请选择加收类型！"));

    TagBillingRules rules = Rules();
    rules.RoomWaivesOvernight = true;
    const SettingsResult r = service.Save(rules);
    EXPECT_EQ(r.message, QStringLiteral("保存成功！"));
    EXPECT_EQ(RuleRows(), (QStringList{QStringLiteral("SPGYF|1|0|000002"), QStringLiteral("SPYZ|1|3|")}));
    // RuleRows cannot tell null from empty text, so the null is checked on its own.
    EXPECT_TRUE(fdm->Scalar(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = 'SPYZ'")).isNull());
    // The delay is split over two columns: 3 hours in Intvalue and 30 minutes in Intvalue1.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT Intvalue1 FROM xtcs WHERE code = 'SPYZ'")).toInt(), 30);
    EXPECT_EQ(LogRows(QStringLiteral("Admin设置手牌计费方式"), QStringLiteral("SCXG")), 1);

    const TagBillingRules back = service.Load();
    EXPECT_EQ(std::tuple(back.SurchargeOn, back.Hours, back.Minutes, back.OvernightOn, back.RoomWaivesOvernight,
                         back.OvernightItem, back.FromHour, back.FromMinute, back.ToHour, back.ToMinute),
              std::tuple(true, 3, 30, true, true, QStringLiteral("000002"), 0, 0, 5, 0));

    // Switched off, the overnight rule is still stored, with Bitvalue 0.
    rules.OvernightOn = false;
    ASSERT_TRUE(service.Save(rules));
    EXPECT_EQ(RuleRows().first(), QStringLiteral("SPGYF|0|0|000002"));
    // Removal needs the kind as well as the item, so the 男宾手牌 entry of the same item remains.
    ASSERT_TRUE(service.RemoveSurchargeItem(QStringLiteral("000001"), QStringLiteral("女宾手牌")));
    EXPECT_EQ(service.SurchargeItems().size(), 1);
}

TEST_P(TagBillingServiceTest, RefusalsAndFailuresLeaveBothRulesAsTheyWere)
{
    TagBillingService service(*fdm, who);
    struct Case {
        const char* what;
        int hours, minutes, fromHour, fromMinute, toHour, toMinute;
        const char* item;
        bool withItems;
        const char* message;  // empty: saved
    };
    const Case cases[] = {
        {"no surcharge item", 3, 30, 0, 0, 5, 0, "000002", false, "请设定浴资项目！"},
        {"window within a day", 3, 30, 0, 0, 5, 0, "000002", true, ""},
        {"equal start and end", 0, 30, 3, 15, 3, 15, "000002", true, ""},
        {"across midnight", 3, 30, 23, 0, 5, 0, "000002", true, "请正确设定过夜费加收时间段！"},
        {"no delay", 0, 0, 0, 0, 5, 0, "000002", true, "请设定浴资加收时间！"},
        {"no overnight item", 3, 30, 0, 0, 5, 0, "", true, "请设定过夜费项目！"},
        {"no such minute", 3, 30, 0, 60, 5, 0, "000002", true, "保存失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Save refuses an active surcharge without an item, so the item table is set anew for each
        // case.
        fdm->Run(QStringLiteral("DELETE FROM spjfxm"));
        if (c.withItems)
            fdm->Run(QStringLiteral("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES ('000001', 'x', 'y')"));
        fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code IN ('SPYZ', 'SPGYF')"));
        // Plants an old rule with values no case uses. After a refusal SPYZ must still read 0 and
        // 9, and there must be no SPGYF row.
        fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue, Intvalue, Intvalue1) VALUES ('SPYZ', 0, 9, 9)"));
        TagBillingRules r = Rules();
        r.Hours = c.hours, r.Minutes = c.minutes, r.FromHour = c.fromHour, r.FromMinute = c.fromMinute;
        r.ToHour = c.toHour, r.ToMinute = c.toMinute, r.OvernightItem = QString::fromUtf8(c.item);
        const SettingsResult result = service.Save(r);
        const QString message = QString::fromUtf8(c.message);
        // An empty message marks a case that must be saved. So 3:15 to 3:15 is accepted, and so is
        // a delay of 0 hours 30 minutes, while 23:00 to 5:00 is refused because the start is later
        // than the end.
        EXPECT_EQ(result.ok, message.isEmpty());
        if (!message.isEmpty()) {
            EXPECT_EQ(result.message, message);
            EXPECT_EQ(RuleRows(), QStringList{QStringLiteral("SPYZ|0|9|")});
        }
    }
    // A failing insert after the first rule was replaced undoes the whole save.
    fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code IN ('SPYZ', 'SPGYF')"));
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue, Intvalue, Intvalue1) VALUES ('SPYZ', 0, 9, 9)"));
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Bitvalue, Zmvalue) VALUES ('SPGYF', 1, 'old')"));
    // Only the insert of the overnight row fails. The item left in spjfxm by the last case lets
    // this save get past the item check and reach the database.
    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("xtcs"), QStringLiteral("NEW.code = 'SPGYF'"));
    EXPECT_EQ(service.Save(Rules()).message, QStringLiteral("保存失败！"));
    // Both old rows must be back, including the text old and the 9, which proves that the replaced
    // values were restored and not just left out.
    EXPECT_EQ(RuleRows(), (QStringList{QStringLiteral("SPGYF|1|0|old"), QStringLiteral("SPYZ|0|9|")}));
}

}  // namespace
