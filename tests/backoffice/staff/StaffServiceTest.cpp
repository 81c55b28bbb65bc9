/*
 * Checks job titles and staff records through their services, with direct SQL for seeding and for
 * reading back what was stored. The two are tied by the title code: a new child's code ends with
 * its parent's code, so one LIKE search on a title finds the staff of the whole branch. The first
 * test builds such a branch and tries the rules that protect it; the second takes one staff record
 * from adding to deletion.
 */
#include "../SettingsFixture.h"
#include "staff/JobTitleService.h"
#include "staff/StaffService.h"
#include "data/SqlDialect.h"

namespace {

class StaffServiceTest : public SettingsTest {
protected:
    // Only builds the record; nothing is stored until it goes to Add or Change. Birth date and
    // state keep their defaults.
    StaffRecord Staff(const QString& number, const QString& title)
    {
        StaffRecord s;
        s.Number = number;
        s.Name = QStringLiteral("张三");
        s.Pinyin = StaffPinyin(s.Name);
        s.Title = title;
        s.Sex = QStringLiteral("男");
        return s;
    }
    // Matches the code anywhere in ygzw, so searching JS also finds staff whose title is 0007JS.
    QStringList StaffOf(const QString& title)
    {
        return Rows(QStringLiteral("SELECT yggh FROM ygzl WHERE ygzw LIKE ? ORDER BY yggh"), {u'%' + title + u'%'});
    }
};
DB_TEST_SUITE(StaffServiceTest);

TEST_P(StaffServiceTest, TitleCodesEndWithTheirAncestorsSoTheFrontDeskFindsTheirStaff)
{
    JobTitleService titles(*fdm, who);
    StaffService staff(*fdm, who);
    // Rows up to id 7 (JS and FW come with the database).
    for (int i = 3; i <= 7; ++i)
        fdm->Run(QStringLiteral("INSERT INTO Zwjb (kinid, kindname, Parent, sign, leve) VALUES (?, 'x', 'OLD', 1, 1)"),
                 {QStringLiteral("X%1").arg(i)});
    // The child's code below is built from the highest id, so the test first makes sure that it is
    // 7.
    ASSERT_EQ(fdm->Scalar(QStringLiteral("SELECT max(id) FROM Zwjb")).toInt(), 7);
    const QString top = QStringLiteral("0007");
    QString child, grandChild;
    ASSERT_TRUE(titles.AddChild(QStringLiteral("JS"), &child));
    EXPECT_EQ(child, top + "JS");
    ASSERT_TRUE(titles.AddChild(child, &grandChild));
    // Only the ending is checked: the grandchild carries the child's whole code, and with it JS.
    EXPECT_TRUE(grandChild.endsWith(child));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT leve FROM Zwjb WHERE kinid = ?"), {grandChild}).toInt(), 2);

    ASSERT_TRUE(staff.Add(Staff(QStringLiteral("0001"), child)));
    ASSERT_TRUE(staff.Add(Staff(QStringLiteral("0002"), grandChild)));
    ASSERT_TRUE(staff.Add(Staff(QStringLiteral("0003"), QStringLiteral("FW"))));
    // Nobody holds JS itself; both are found through the longer codes that end in it.
    EXPECT_EQ(StaffOf(QStringLiteral("JS")), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    // A title that staff hold gets no children; one with children is not deleted.
    EXPECT_EQ(titles.AddChild(QStringLiteral("FW")).message, QStringLiteral("当前目录已经存在员工资料,不能再添加子目录！"));
    // Staff 0001 holds this title too, so the message shows that children are checked before
    // staff.
    EXPECT_EQ(titles.Delete(child).message, QStringLiteral("请删除当前目录下的分类！"));
    EXPECT_EQ(titles.Delete(grandChild).message, QStringLiteral("请删除列表的员工信息后再删除此目录！"));
    // JS has children by now, yet the answer names the built-in title: that check comes first.
    EXPECT_EQ(titles.Delete(QStringLiteral("JS")).message, QStringLiteral("系统默认的目录不能被删除！"));
    EXPECT_EQ(titles.Rename(QStringLiteral("JS"), QStringLiteral("新")).message, QStringLiteral("系统默认的目录不能被修改！"));
    ASSERT_TRUE(titles.Rename(grandChild, QStringLiteral(" 足疗技师 ")));
    // A blank name is accepted but changes nothing, so the trimmed name from the call before
    // remains.
    ASSERT_TRUE(titles.Rename(grandChild, QStringLiteral(" ")));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT kindname FROM Zwjb WHERE kinid = ?"), {grandChild}).toString(),
              QStringLiteral("足疗技师"));
    QString sibling;
    // A sibling is a new child of the same parent. The parent here is held by staff 0001, so it is
    // refused.
    EXPECT_EQ(titles.AddSibling(grandChild).message, QStringLiteral("当前目录已经存在员工资料,不能再添加子目录！"));
    // The parent is now JS, which no staff member holds directly, so staff further down the branch
    // do not block it.
    ASSERT_TRUE(titles.AddSibling(child, &sibling));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Parent, leve, sign FROM Zwjb WHERE kinid = ?"), {sibling}),
              QStringList{QStringLiteral("JS|1|1")});
    QStringList leaves;
    for (const JobTitle& t : titles.Leaves()) leaves << t.Code;
    EXPECT_FALSE(leaves.contains(child));
    EXPECT_TRUE(leaves.contains(grandChild));
}

TEST_P(StaffServiceTest, StaffAreSavedCheckedAndDeletedOnlyWithoutOpenLines)
{
    StaffService staff(*fdm, who);
    EXPECT_EQ(StaffPinyin(QStringLiteral("张三")), QStringLiteral("ZHANGSAN"));
    EXPECT_TRUE(staff.MayAdd());
    // With no staff yet, numbering starts at 0000.
    EXPECT_EQ(staff.ProposeNumber(), QStringLiteral("0000"));

    struct Case {
        StaffRecord record;
        const char* message;
    };
    StaffRecord noName = Staff(QStringLiteral("0001"), QStringLiteral("JS"));
    noName.Name = QStringLiteral(" ");
    const Case cases[] = {
        {Staff(QStringLiteral(" "), QStringLiteral("JS")), "工号不能为空！"},
        {noName, "姓名不能为空！"},
        {Staff(QStringLiteral("0001"), QString()), "职务级别不能为空！"},
    };
    // A blank number or name counts as empty, and each case breaks just one rule, so the message
    // can only come from that rule.
    for (const Case& c : cases) EXPECT_EQ(staff.Add(c.record).message, QString::fromUtf8(c.message));

    StaffRecord s = Staff(QStringLiteral("0001"), QStringLiteral("JS"));
    ASSERT_TRUE(staff.Add(s));
    EXPECT_EQ(staff.Add(s).message, QStringLiteral("员工工号已存在！"));
    // A birth date that was never set is stored as NULL, not as some default day.
    EXPECT_TRUE(fdm->Scalar(QStringLiteral("SELECT ygsr FROM ygzl WHERE yggh = '0001'")).isNull());
    // The proposal follows the highest number and does not fill gaps: 0000 is free, but 0002 is
    // offered.
    EXPECT_EQ(staff.ProposeNumber(), QStringLiteral("0002"));
    s.BirthDate = QDate(1990, 5, 6);
    s.State = QStringLiteral("离职");
    ASSERT_TRUE(staff.Change(s));
    EXPECT_EQ(dateTimeFromSql(fdm->Scalar(QStringLiteral("SELECT ygsr FROM ygzl WHERE yggh = '0001'"))).date(),
              QDate(1990, 5, 6));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ygxm, ygjp, dqzt, zjr, xgr FROM ygzl")),
              QStringList{QStringLiteral("张三|ZHANGSAN|离职|Admin|Admin")});
    // The number identifies the row to change, so a number nobody has makes Change fail instead of
    // adding or renumbering a record.
    s.Number = QStringLiteral("0009");
    EXPECT_FALSE(staff.Change(s));

    // An open line that names the staff member in fwygh blocks the deletion; once the line is gone
    // the same call succeeds.
    fdm->Run(QStringLiteral("INSERT INTO TLbxf (Pkid, fwygh) VALUES ('1', '0001')"));
    EXPECT_EQ(staff.Delete(QStringLiteral("0001")).message, QStringLiteral("该员工有未结账的消费记录，不能删除！"));
    fdm->Run(QStringLiteral("DELETE FROM TLbxf"));
    ASSERT_TRUE(staff.Delete(QStringLiteral("0001")));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM ygzl")), 0);

    fdm->Run(QStringLiteral("DELETE FROM Zwjb"));
    EXPECT_EQ(staff.MayAdd().message, QStringLiteral("请添加职务分类！"));
}

}  // namespace
