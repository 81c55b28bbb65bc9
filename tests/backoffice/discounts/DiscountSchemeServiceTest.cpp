/*
 * Tests the heads that discount entries hang on: member levels and dated schemes, which live
 * together in zkfs and are told apart by djLb. Because they share one table, codes and names must
 * be unique across both kinds, and many cases here set a level against a scheme. Changes made
 * through the service also write rows to the log table xtrz, so the tests count those next to the
 * stored heads. Deleting is checked against the rows of other tables that refer to a head.
 */
#include "DiscountsFixture.h"

namespace {

class DiscountSchemeServiceTest : public DiscountsTest {};
DB_TEST_SUITE(DiscountSchemeServiceTest);

TEST_P(DiscountSchemeServiceTest, LevelsAndSchemesShareOneCodeSeries)
{
    DiscountSchemeService service(*fdm, who);
    EXPECT_EQ(service.ProposeCode(), QStringLiteral("0000"));
    ASSERT_TRUE(service.AddLevel(Level(QStringLiteral("0000"), QStringLiteral("金卡"), QStringLiteral("1.2"))));
    EXPECT_EQ(service.ProposeCode(), QStringLiteral("0001"));
    ASSERT_TRUE(service.AddScheme(Scheme(QStringLiteral("0001"), QStringLiteral("周末八折"))));
    EXPECT_EQ(service.ProposeCode(), QStringLiteral("0002"));

    EXPECT_EQ(Rows(QStringLiteral("SELECT zkfsbm, zkfsmc, djLb, Visible FROM zkfs ORDER BY zkfsbm")),
              (QStringList{QStringLiteral("0000|金卡|VIP|1"), QStringLiteral("0001|周末八折|NORMAL|1")}));
    const DiscountHead level = service.Head(QStringLiteral("0000"));
    // The ratio is read back with six decimals, so 1.2 becomes 1.200000. A level has no period,
    // which shows as an invalid date.
    EXPECT_EQ(level.Ratio, QStringLiteral("1.200000"));
    EXPECT_FALSE(level.Begin.isValid());
    const DiscountHead scheme = service.Head(QStringLiteral("0001"));
    EXPECT_EQ(scheme.TreeText(), QStringLiteral("周末八折[26-12-01至26-12-31]"));
    EXPECT_TRUE(scheme.Shown);
    // One log row for each of the two adds.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'SCXG'")), 2);
}

TEST_P(DiscountSchemeServiceTest, NewHeadsAreRefusedInTheOrderOfTheChecks)
{
    DiscountSchemeService service(*fdm, who);
    ASSERT_TRUE(service.AddLevel(Level(QStringLiteral("0000"), QStringLiteral("金卡"))));
    ASSERT_TRUE(service.AddScheme(Scheme(QStringLiteral("0001"), QStringLiteral("周末八折"))));
    struct Case {
        DiscountHead head;
        // Picks AddLevel or AddScheme, which word the same mistake differently, for example an
        // empty code.
        bool level;
        QString message;
    };
    // Outer spaces do not make a code or name new: " 0001" clashes with 0001 and "周末八折 " with the
    // scheme's name. A level is refused for a scheme's code or name and the other way round. The
    // ratio 100.000001 lies one millionth above the highest value allowed.
    const Case cases[] = {
        {Level(QStringLiteral(" "), QStringLiteral("银卡")), true, QStringLiteral("编码不能为空！")},
        {Level(QStringLiteral("0002"), QStringLiteral(" ")), true, QStringLiteral("等级名称不能为空！")},
        {Level(QStringLiteral("0002"), QStringLiteral("银卡"), QStringLiteral("abc")), true, QStringLiteral("储值折扣有误！")},
        // A top-up credits the paid amount times the ratio.
        {Level(QStringLiteral("0002"), QStringLiteral("银卡"), QStringLiteral("0")), true, StoredValueRatioRangeText.toString()},
        {Level(QStringLiteral("0002"), QStringLiteral("银卡"), QStringLiteral("-5")), true, StoredValueRatioRangeText.toString()},
        {Level(QStringLiteral("0002"), QStringLiteral("银卡"), QStringLiteral("100.000001")), true, StoredValueRatioRangeText.toString()},
        {Level(QStringLiteral("0002"), QStringLiteral("银卡"), QStringLiteral("999999999")), true, StoredValueRatioRangeText.toString()},
        {Level(QStringLiteral(" 0001"), QStringLiteral("银卡")), true, QStringLiteral("编码已经存在！")},
        {Level(QStringLiteral("0002"), QStringLiteral("周末八折 ")), true, QStringLiteral("等级名称已经存在！")},
        {Scheme(QStringLiteral(""), QStringLiteral("节日")), false, QStringLiteral("折扣方案编码不能为空！")},
        {Scheme(QStringLiteral("0002"), QStringLiteral("")), false, QStringLiteral("折扣方案名称不能为空！")},
        {Scheme(QStringLiteral("0000 "), QStringLiteral("节日")), false, QStringLiteral("编码已经存在！")},
        {Scheme(QStringLiteral("0002"), QStringLiteral("金卡")), false, QStringLiteral("等级名称已经存在！")},
        {Scheme(QStringLiteral("0002"), QStringLiteral("节日"), QDate(2026, 12, 2), QDate(2026, 12, 1)), false,
         QStringLiteral("不是合法的有效期！")},
    };
    for (const Case& c : cases) {
        const SettingsResult r = c.level ? service.AddLevel(c.head) : service.AddScheme(c.head);
        EXPECT_FALSE(r) << c.message.toStdString();
        EXPECT_EQ(r.message, c.message);
    }
    // Still the two heads added at the start, so no refused case left a row.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM zkfs")), 2);
    // A period may begin and end on the same day.
    EXPECT_TRUE(service.AddScheme(Scheme(QStringLiteral("0002"), QStringLiteral("一天"), QDate(2026, 12, 5), QDate(2026, 12, 5))));
    // The accepted limits of the ratio: 100 itself and, in the next line, 0.000001, the smallest
    // step above the refused 0.
    EXPECT_TRUE(service.AddLevel(Level(QStringLiteral("0003"), QStringLiteral("银卡"), QStringLiteral("100"))));
    EXPECT_TRUE(service.AddLevel(Level(QStringLiteral("0004"), QStringLiteral("铜卡"), QStringLiteral("0.000001"))));

    LoginState nobody;
    DiscountSchemeService refused(*fdm, nobody);
    // The name 铜卡 was just taken by 0004, yet the answer speaks of the right, so the right is
    // checked before the name.
    EXPECT_EQ(refused.AddLevel(Level(QStringLiteral("0009"), QStringLiteral("铜卡"))).message, NoRightText);
}

TEST_P(DiscountSchemeServiceTest, TwoStationsSavingOneCodeKeepOneRow)
{
    DiscountSchemeService service(*fdm, who);
    std::unique_ptr<TFdm> second = openSecond();
    DiscountSchemeService other(*second, who);
    // Proposing a code reserves nothing. Both stations are offered 0000, and whichever saves
    // second is refused, even though one saves a level and the other a scheme.
    const QString proposed = service.ProposeCode();
    EXPECT_EQ(other.ProposeCode(), proposed);
    ASSERT_TRUE(other.AddLevel(Level(proposed, QStringLiteral("金卡"))));
    EXPECT_EQ(service.AddScheme(Scheme(proposed, QStringLiteral("周末八折"))).message, QStringLiteral("编码已经存在！"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT zkfsbm, zkfsmc FROM zkfs")), QStringList{QStringLiteral("0000|金卡")});
    // The key itself refuses a second row of the code.
    EXPECT_THROW(second->Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc) VALUES ('0000', 'x')")), DbError);
}

TEST_P(DiscountSchemeServiceTest, RenameAndEditRefuseANameAnotherHeadHolds)
{
    DiscountSchemeService service(*fdm, who);
    ASSERT_TRUE(service.AddLevel(Level(QStringLiteral("0000"), QStringLiteral("金卡"))));
    ASSERT_TRUE(service.AddScheme(Scheme(QStringLiteral("0001"), QStringLiteral("周末八折"))));
    EXPECT_EQ(service.Rename(QStringLiteral("0000"), QStringLiteral("周末八折")).message, QStringLiteral("等级名称已经存在！"));
    // Same code and dates as the stored scheme, so the name held by the level is the only thing to
    // refuse.
    DiscountHead edited = Scheme(QStringLiteral("0001"), QStringLiteral("金卡"));
    EXPECT_EQ(service.ChangeScheme(edited).message, QStringLiteral("等级名称已经存在！"));
    edited.Name = QStringLiteral("周末八折");
    edited.Default = true;
    edited.End = QDate(2027, 1, 31);
    EXPECT_TRUE(service.ChangeScheme(edited));  // its own name is no clash
    const DiscountHead stored = service.Head(QStringLiteral("0001"));
    EXPECT_TRUE(stored.Default);
    EXPECT_EQ(stored.End, QDate(2027, 1, 31));
    // The scheme still begins on 2026-12-01, so this end falls one day before it.
    edited.End = QDate(2026, 11, 30);
    EXPECT_EQ(service.ChangeScheme(edited).message, QStringLiteral("不是合法的有效期！"));
}

TEST_P(DiscountSchemeServiceTest, RenamesLogFromTheNameHeldAndAFailureKeepsTheName)
{
    DiscountSchemeService service(*fdm, who);
    ASSERT_TRUE(service.AddLevel(Level(QStringLiteral("0000"), QStringLiteral("金卡"))));
    ASSERT_TRUE(service.Rename(QStringLiteral("0000"), QStringLiteral("白金卡")));
    ASSERT_TRUE(service.Rename(QStringLiteral("0000"), QStringLiteral("钻石卡")));
    // The old name in the log is the one stored at that moment, so the second rename starts from
    // 白金卡 and not from 金卡.
    EXPECT_EQ(LogRows(QStringLiteral("修改金卡 为 白金卡"), QStringLiteral("SCXG")), 1);
    EXPECT_EQ(LogRows(QStringLiteral("修改白金卡 为 钻石卡"), QStringLiteral("SCXG")), 1);
    EXPECT_FALSE(service.Rename(QStringLiteral("0000"), QStringLiteral("  ")));

    // From here on updates of zkfs fail, so the renames that must succeed come before this line.
    RefuseOn(QStringLiteral("UPDATE"), QStringLiteral("zkfs"));
    const SettingsResult failed = service.Rename(QStringLiteral("0000"), QStringLiteral("黑卡"));
    EXPECT_EQ(failed.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(service.Head(QStringLiteral("0000")).Name, QStringLiteral("钻石卡"));
    // A log row naming 黑卡 would report a rename that did not happen, so a failed update must leave
    // none.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr LIKE '%黑卡%'")), 0);
}

TEST_P(DiscountSchemeServiceTest, DeleteRefusesHeadsInUse)
{
    DiscountSchemeService service(*fdm, who);
    ASSERT_TRUE(service.AddLevel(Level(QStringLiteral("0000"), QStringLiteral("金卡"))));
    ASSERT_TRUE(service.AddLevel(Level(QStringLiteral("0001"), QStringLiteral("银卡"))));
    ASSERT_TRUE(service.AddLevel(Level(QStringLiteral("0002"), QStringLiteral("铜卡"))));
    ASSERT_TRUE(service.AddScheme(Scheme(QStringLiteral("0003"), QStringLiteral("周末八折"))));
    // Three kinds of reference, one head each: an entry of 0000, a member holding level 0001 and a
    // ZKQx row for 0003. The first two block a delete, each with its own message. The third does
    // not; it is removed along with the scheme. Head 0002 has no reference.
    fdm->Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl) VALUES ('0000', '000001', '折', 0.8)"));
    fdm->Run(QStringLiteral("INSERT INTO hy (Id, hydj) VALUES ('1', '0001')"));
    fdm->Run(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES ('Admin', '0003', '周末八折')"));
    struct Case {
        QString code;
        QString refusal;  // empty: deleted
    };
    // 0009 was not added, and deleting it reports a failure instead of passing silently.
    const Case cases[] = {
        {QStringLiteral("0000"), QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！")},
        {QStringLiteral("0001"), QStringLiteral("已经被使用不能被删除！")},
        {QStringLiteral("0002"), QString()},
        {QStringLiteral("0003"), QString()},
        {QStringLiteral("0009"), QStringLiteral("操作失败！")},
    };
    for (const Case& c : cases) {
        const SettingsResult r = service.Delete(c.code);
        EXPECT_EQ(bool(r), c.refusal.isEmpty()) << c.code.toStdString();
        EXPECT_EQ(r.message, c.refusal);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT zkfsbm FROM zkfs ORDER BY zkfsbm")),
              (QStringList{QStringLiteral("0000"), QStringLiteral("0001")}));
    // The ZKQx row went with scheme 0003, so nothing is left pointing at a deleted head.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ZKQx")), 0);
    EXPECT_EQ(LogRows(QStringLiteral("删除铜卡"), QStringLiteral("SCXG")), 1);
    EXPECT_EQ(LogRows(QStringLiteral("删除周末八折"), QStringLiteral("SCXG")), 1);
}

}  // namespace
