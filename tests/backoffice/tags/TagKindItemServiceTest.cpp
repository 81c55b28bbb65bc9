/*
 * Tests the basic items attached to a hand-tag kind, kept in the Jbxmsz table.
 * TagKindItemService.Save adds a record when it has no Id and changes the one named by the Id
 * otherwise, and in both cases a kind may hold an item only once. The tests also cover the checks
 * on input and what the caller sees when the insert fails.
 */
#include "../SettingsFixture.h"
#include "data/Money.h"
#include "tags/TagKindItemService.h"

namespace {

class TagKindItemServiceTest : public SettingsTest {
protected:
    static TagKindBasicItem Item(const char* kind, const char* code, const char* quantity = "1")
    {
        TagKindBasicItem item;
        item.Kind = QString::fromUtf8(kind);
        item.ItemCode = QString::fromUtf8(code);
        // The spaces around the name are deliberate: the stored rows are expected without them.
        item.ItemName = QStringLiteral(" 浴资%1 ").arg(item.ItemCode);
        item.Quantity = QString::fromUtf8(quantity);
        return item;
    }
};
DB_TEST_SUITE(TagKindItemServiceTest);

TEST_P(TagKindItemServiceTest, AKindHoldsAnItemOnceOnAddAndEdit)
{
    TagKindItemService service(*fdm, who);
    const QString day = fdm->ServerNow().toString(QStringLiteral("yyMMdd"));
    QString first, second, third;
    ASSERT_TRUE(service.Save(Item("男宾手牌", "000001"), &first));
    EXPECT_EQ(first, day + "0000");
    ASSERT_TRUE(service.Save(Item("女宾手牌", "000001"), &second));
    ASSERT_TRUE(service.Save(Item("男宾手牌", "000002", "-1"), &third));
    // The number after the day runs on across kinds: the three adds get 0000, 0001 and 0002.
    EXPECT_EQ(third, day + "0002");

    EXPECT_EQ(service.Save(Item("男宾手牌", "000001")).message, QStringLiteral("该项目已经存在,请修改数量！"));
    TagKindBasicItem edited = Item("男宾手牌", "000001", "2");
    // The record third holds item 000002. Moving it to 000001 would repeat what first already has
    // in the same kind, so an edit is refused just like an add.
    edited.Id = third;
    EXPECT_EQ(service.Save(edited).message, QStringLiteral("该项目已经存在,请修改数量！"));
    // Its own item is no clash.
    edited = Item("男宾手牌", "000002", "-1");
    edited.Id = third;
    edited.Ticket = true;
    ASSERT_TRUE(service.Save(edited));

    EXPECT_EQ(Rows(QStringLiteral("SELECT xmid, splx, jbxmbm, jbxmmc, xmmp, tjr FROM Jbxmsz ORDER BY xmid")),
              (QStringList{first + "|男宾手牌|000001|浴资000001|0|Admin", second + "|女宾手牌|000001|浴资000001|0|Admin",
                           third + "|男宾手牌|000002|浴资000002|1|Admin"}));
    // The quantity is compared in thousandths, so -1 is -1000. A negative quantity is valid.
    EXPECT_EQ(Quantity::fromVariant(fdm->Scalar(QStringLiteral("SELECT xmsl FROM Jbxmsz WHERE xmid = ?"), {third})).thousandths(),
              -1000);
}

TEST_P(TagKindItemServiceTest, InputIsCheckedAndAFailedAddKeepsNoCode)
{
    TagKindItemService service(*fdm, who);
    struct Case {
        TagKindBasicItem item;
        const char* message;
    };
    TagKindBasicItem noName = Item("男宾手牌", "000001");
    noName.ItemName = QStringLiteral(" ");
    const Case cases[] = {
        {Item("男宾手牌", " "), "项目编码不能为空！"},
        {noName, "项目名称不能为空！"},
        {Item("男宾手牌", "000001", "abc"), "数量不是一个合法的数字！"},
    };
    for (const Case& c : cases) EXPECT_EQ(service.Save(c.item).message, QString::fromUtf8(c.message));

    RefuseOn(QStringLiteral("INSERT"), QStringLiteral("Jbxmsz"));
    QString id = QStringLiteral("untouched");
    EXPECT_EQ(service.Save(Item("男宾手牌", "000001", "-1"), &id).message, QStringLiteral("操作失败！"));
    // The id is written only after a successful add, so the caller's old value must survive the
    // failure.
    EXPECT_EQ(id, QStringLiteral("untouched"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Jbxmsz")), 0);
}

}  // namespace
