/*
 * Tests two services that share one connection and login: a tree of address parts that is joined
 * into a full address, and flat dictionary texts grouped by kind. Both return the code of a new
 * row through an out pointer, built from the server's day and a four-digit number. Later calls use
 * that code as their key, so the adds must succeed before anything else is checked.
 */
#include "../SettingsFixture.h"
#include "dictionaries/AddressService.h"
#include "dictionaries/DictionaryService.h"

namespace {

class DictionaryServiceTest : public SettingsTest {};
DB_TEST_SUITE(DictionaryServiceTest);

TEST_P(DictionaryServiceTest, PickedAddressJoinsThePartsFromTheTopDown)
{
    AddressService addresses(*fdm, who);
    QString province, city, street, other;
    ASSERT_TRUE(addresses.AddChild(AddressService::Root, &province));
    ASSERT_TRUE(addresses.AddChild(province, &city));
    ASSERT_TRUE(addresses.AddChild(city, &street));
    ASSERT_TRUE(addresses.AddSibling(street, &other));
    // New nodes are numbered within the server's day.
    const QString day = fdm->ServerNow().toString(QStringLiteral("yyMMdd"));
    EXPECT_EQ((QStringList{province, city, street, other}),
              (QStringList{day + "0000", day + "0001", day + "0002", day + "0003"}));
    ASSERT_TRUE(addresses.Rename(province, QStringLiteral("浙江省")));
    ASSERT_TRUE(addresses.Rename(city, QStringLiteral("杭州市")));
    ASSERT_TRUE(addresses.Rename(street, QStringLiteral("西湖路")));
    EXPECT_EQ(addresses.PickedAddress(street), QStringLiteral("浙江省杭州市西湖路"));
    // This node was not renamed, so it contributes 新地址, the name it was created with.
    EXPECT_EQ(addresses.PickedAddress(other), QStringLiteral("浙江省杭州市新地址"));
    EXPECT_EQ(addresses.Children(city).size(), 2);
    // Rename also refreshes the initials kept beside the name: 杭州市 gives HZS.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT PP_jp FROM PP_Addres WHERE pp_code = ?"), {city}).toString(),
              QStringLiteral("HZS"));

    // The city still has two children, so it cannot go; the leaf deleted below can.
    EXPECT_EQ(addresses.Delete(city).message, QStringLiteral("请删除当前目录下的分类！"));
    EXPECT_EQ(addresses.Delete(AddressService::Root).message, QStringLiteral("系统默认的目录不能被删除！"));
    EXPECT_EQ(addresses.Rename(AddressService::Root, QStringLiteral("x")).message, QStringLiteral("系统默认的目录不能被修改！"));
    ASSERT_TRUE(addresses.Delete(other));
    EXPECT_EQ(addresses.Children(city).size(), 1);
}

TEST_P(DictionaryServiceTest, DictionaryTextsAreUniquePerKindAndShowThroughInfoZd)
{
    DictionaryService dictionary(*fdm, who);
    const QString day = fdm->ServerNow().toString(QStringLiteral("yyMMdd"));
    QString code;
    ASSERT_TRUE(dictionary.Add(DictionaryService::EducationKind, QStringLiteral(" 本科 "), &code));
    EXPECT_EQ(code, day + "0000");
    EXPECT_EQ(dictionary.Add(DictionaryService::EducationKind, QStringLiteral("本科")).message,
              QStringLiteral("该字典名称已存在！"));
    // The same text under another kind is no duplicate, and it stays out of the EducationKind list
    // read below.
    EXPECT_TRUE(dictionary.Add(QStringLiteral("OTHER"), QStringLiteral("本科")));
    EXPECT_EQ(dictionary.Add(DictionaryService::EducationKind, QStringLiteral(" ")).message,
              QStringLiteral("字典名称不能为空！"));
    const QList<DictionaryEntry> entries = dictionary.Entries(DictionaryService::EducationKind);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().Text, QStringLiteral("本科"));
    // The code is still that of the first add, since the later adds were given no pointer.
    ASSERT_TRUE(dictionary.Delete(code));
    EXPECT_TRUE(dictionary.Entries(DictionaryService::EducationKind).isEmpty());
}

}  // namespace
