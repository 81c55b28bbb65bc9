/*
 * Checks how the category tree in xmlb may grow, be renamed and be cut back through
 * CategoryService. Rows are put in directly with known ids, the service is called with records
 * read back by Stored, and the table and the log are then compared with the result. The same
 * record type serves as input and output: a category returned by AddChild can be passed on as the
 * parent of the next. Refusals are told apart by their message text, so those texts are part of
 * what is tested.
 */
#include "CatalogueFixture.h"
#include "login/OperatorRights.h"
#include "catalogue/CategoryService.h"

namespace {

class CategoryServiceTest : public CatalogueTest {
protected:
    // Reads one row as a Tcpfl. The columns are assigned by position, so their order in the SELECT
    // must match the order of the struct's members. A code without a row gives a default record
    // with an empty kinid, which the tests use as the sign of a deleted category.
    Tcpfl Stored(const QString& code)
    {
        QSqlQuery q = fdm->Run(QStringLiteral("SELECT kinid, kindname, sign, Remark, leve, SRemark, Parent FROM xmlb "
                                              "WHERE kinid = ?"),
                               {code});
        Tcpfl node;
        if (!q.next()) return node;
        node = {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                q.value(4).toInt(),   q.value(5).toString(), q.value(6).toString()};
        return node;
    }
    // Bypasses the service so that a test can fix the id, from which new codes are derived. The
    // name is simply the code.
    void AddRow(int id, const QString& code, const QString& parent, int leve)
    {
        fdm->Run(QStringLiteral("INSERT INTO xmlb (id, kinid, kindname, Parent, sign, leve, Remark, SRemark, DCJlb) "
                                "VALUES (?, ?, ?, ?, 1, ?, '', 'XYL', '')"),
                 {id, code, code, parent, leve});
    }
};
DB_TEST_SUITE(CategoryServiceTest);

TEST_P(CategoryServiceTest, NewCodesFollowTheHighestIdAndTheParent)
{
    CategoryService categories(*fdm, login);
    // The ids are inserted out of order: 37 is the highest, although 30 is added last and sits
    // deeper in the tree.
    AddRow(37, QStringLiteral("SPFL"), QStringLiteral("XYL"), 1);
    AddRow(30, QStringLiteral("0030SPFL"), QStringLiteral("SPFL"), 2);

    Tcpfl child;
    ASSERT_TRUE(categories.AddChild(Stored(QStringLiteral("XYL")), child));
    // The code is the highest id padded to four digits, followed by the parent's code: 37 and XYL
    // give 0037XYL.
    EXPECT_EQ(child.kinid, QStringLiteral("0037XYL"));
    const Tcpfl stored = Stored(QStringLiteral("0037XYL"));
    EXPECT_EQ(stored.kindname, QStringLiteral("新类别"));
    EXPECT_EQ(stored.Parent, QStringLiteral("XYL"));
    EXPECT_EQ(stored.leve, 1);
    EXPECT_EQ(stored.Remark, QStringLiteral("0037XYL"));  // leve 0 parent: its own code
    EXPECT_EQ(stored.SRemark, QStringLiteral("XYL"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DCJlb FROM xmlb WHERE kinid = '0037XYL'")).toString(), QStringLiteral("04"));

    Tcpfl sibling;
    ASSERT_TRUE(categories.AddSibling(Stored(QStringLiteral("0030SPFL")), sibling));
    // The database assigned the id of 0037XYL, so the highest one is read back rather than
    // assumed. The sibling's own row is left out because its code was formed before it was
    // inserted.
    const qint64 highest = Value(QStringLiteral("SELECT max(id) FROM xmlb WHERE kinid <> ?"), {sibling.kinid}).toLongLong();
    // A sibling's code ends in CPL instead of the parent's code; a highest id of 38 would give
    // 0038CPL.
    EXPECT_EQ(sibling.kinid, QString::number(highest).rightJustified(4, u'0') + QStringLiteral("CPL"));
    EXPECT_EQ(Stored(sibling.kinid).Parent, QStringLiteral("SPFL"));
    EXPECT_EQ(Stored(sibling.kinid).leve, 2);

    // A category holding items gets no sub-category; the root and top-level ones no sibling.
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmlb) VALUES ('000000', '0030SPFL')"));
    Tcpfl none;
    EXPECT_EQ(categories.AddChild(Stored(QStringLiteral("0030SPFL")), none).message,
              QStringLiteral("当前目录已经存在具体的信息，不能再添加子目录！"));
    EXPECT_FALSE(categories.AddSibling(Stored(QStringLiteral("XYL")), none));
    EXPECT_FALSE(categories.AddSibling(Tcpfl::Root(), none));
    EXPECT_FALSE(categories.AddChild(Tcpfl::Root(), none));
    EXPECT_EQ(Count(QStringLiteral("xmlb"), QStringLiteral("Parent = 'XFXMFL'")), 0);
}

TEST_P(CategoryServiceTest, OperationsFollowDepthWithinTheRight)
{
    OperatorRights with, without;
    with.xmflsz = true;
    without.xmsz = true;
    // Depth 0 is the root, 1 a top-level category, and 2 or more the categories below.
    struct Case { int depth; const OperatorRights* rights; bool sibling, child, rename, remove; };
    // With xmflsz the root allows nothing, a top-level category only sub-categories, and deeper
    // ones everything. With xmsz alone nothing is allowed.
    const QList<Case> cases{
        {0, &with, false, false, false, false}, {1, &with, false, true, false, false},
        {2, &with, true, true, true, true},     {3, &with, true, true, true, true},
        {1, &without, false, false, false, false}, {2, &without, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const CategoryOperations ops = CategoryOperations::For(c.depth, *c.rights);
        EXPECT_EQ(ops.AddSibling, c.sibling);
        EXPECT_EQ(ops.AddChild, c.child);
        EXPECT_EQ(ops.Rename, c.rename);
        EXPECT_EQ(ops.Remove, c.remove);
    }
    LoginState clerk;
    clerk.OperatorRights = without;
    // The service checks the right itself, so a call that does not come through a disabled button
    // is refused as well.
    CategoryService refused(*fdm, clerk);
    Tcpfl none;
    EXPECT_FALSE(refused.AddChild(Stored(QStringLiteral("XYL")), none));
}

TEST_P(CategoryServiceTest, RenameAndDeleteLogAndRefuseWhatIsInUse)
{
    CategoryService categories(*fdm, login);
    Tcpfl drinks, juice;
    ASSERT_TRUE(categories.AddChild(Stored(QStringLiteral("XYL")), drinks));
    // drinks was filled in by the call before and now serves as the parent, which gives it the
    // sub-category needed for the refused delete below.
    ASSERT_TRUE(categories.AddChild(drinks, juice));

    // The name is trimmed before it is stored, and the caller's record is updated along with the
    // row.
    ASSERT_TRUE(categories.Rename(drinks, QStringLiteral(" 饮品 ")));
    EXPECT_EQ(drinks.kindname, QStringLiteral("饮品"));
    EXPECT_EQ(Stored(drinks.kinid).kindname, QStringLiteral("饮品"));
    EXPECT_EQ(LogRows(QStringLiteral("修改新类别 为 饮品"), QStringLiteral("SCXG")), 1);
    EXPECT_EQ(categories.Rename(drinks, QStringLiteral(" ")).message, QStringLiteral("名称不能为空！"));
    // XYLKCXM is a built-in category, so both rename and delete are refused with the same message.
    Tcpfl top = Stored(QStringLiteral("XYLKCXM"));
    EXPECT_EQ(categories.Rename(top, QStringLiteral("库存")).message, QStringLiteral("系统默认不允许修改或删除！"));

    EXPECT_EQ(categories.Delete(top).message, QStringLiteral("系统默认不允许修改或删除！"));
    EXPECT_EQ(categories.Delete(drinks).message, QStringLiteral("请删除当前目录下的分类！"));
    // juice has no sub-category, so the item is the only thing that keeps it from being deleted.
    fdm->Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmlb) VALUES ('000000', ?)"), {juice.kinid});
    EXPECT_EQ(categories.Delete(juice).message,
              QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！"));
    fdm->Run(QStringLiteral("DELETE FROM Xfxm"));
    ASSERT_TRUE(categories.Delete(juice));
    EXPECT_EQ(Stored(juice.kinid).kinid, QString());
    EXPECT_EQ(LogRows(QStringLiteral("删除新类别"), QStringLiteral("SCXG")), 1);

    // A rename whose log fails changes nothing, the node's record included.
    BreakTheLog();
    EXPECT_EQ(categories.Rename(drinks, QStringLiteral("酒水")).message, QStringLiteral("操作失败！"));
    EXPECT_EQ(drinks.kindname, QStringLiteral("饮品"));
    EXPECT_EQ(Stored(drinks.kinid).kindname, QStringLiteral("饮品"));
}

TEST_P(CategoryServiceTest, FailedInsertAddsNothing)
{
    CategoryService categories(*fdm, login);
    // The proposed code already exists: the unique key refuses the insert.
    AddRow(50, QStringLiteral("0050XYL"), QStringLiteral("XYL"), 1);
    Tcpfl added;
    const SettingsResult r = categories.AddChild(Stored(QStringLiteral("XYL")), added);
    EXPECT_EQ(r.message, QStringLiteral("操作失败！"));
    EXPECT_TRUE(added.kinid.isEmpty());
    // Three categories were there from the start and AddRow made the fourth; the failed insert
    // left no other.
    EXPECT_EQ(Count(QStringLiteral("xmlb")), 4);
}

}  // namespace
