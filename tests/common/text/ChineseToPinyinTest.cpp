#include "text/ChineseToPinyin.h"
#include "text/PinyinData.h"
#include "support/QtPrint.h"
#include <QList>
#include <cstring>
#include <gtest/gtest.h>

TEST(ChineseToPinyinTest, ConvertsTextByItsGbkCodes)
{
    struct Case {
        QString text;
        int flags;
        int maxLength;
        QString expected;
    };
    const QList<Case> cases{
        {"洗浴 VIP-8号", 2, 255, "XYVIP8H"},              // blank and hyphen dropped
        {QString(300, u'a'), 2, 255, QString(255, u'A')},  // cut to the length, upper case
        {"中国", 3, 255, "ZHONGGUO"},                      // whole syllables
        {"中国", 2, 255, "ZG"},
        {"啊国洗浴", 1, 255, "AGUOXIYU"},
        {"ａＡ１a", 2, 255, "aA1A"},                        // full-width letters keep their case
        {"！ａ", 2, 255, "a"},                             // full-width punctuation dropped ...
        {"！ａ", 6, 255, "!a"},                            // ... unless every character is kept
        {"ⅰⅹ⒈⒛⑴⒇①⑩㈠㈩ⅠⅫ", 2, 255, "110120120110110112"},  // numbered symbols give their number
        {"ΑΘΩαθω", 0, 255, "ATHOATHO"},                   // Greek, always whole
        {"、中", 2, 255, "?Z"},                            // a symbol without reading ...
        {"、中", 0, 255, "Z"},                             // ... disappears without flag bit 1
        {"a-b c", 4, 255, "A-B C"},
        {"x😀y", 2, 255, "XY"},                           // no GBK code: dropped like "?"
        {"x😀y", 4, 255, "X?Y"},
        {"中国", -1, 255, ""},
        {"中国", 2, 0, ""},
        {"", 2, 255, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChineseToPinyin(c.text, c.flags, c.maxLength), c.expected)
            << c.text.toStdString() << " flags " << c.flags;
}

TEST(ChineseToPinyinTest, HandlesBrokenAndUnassignedCodes)
{
    struct Case {
        QByteArray gbk;
        int flags;
        QString expected;
    };
    const QList<Case> cases{
        {"\xD6\xD0\xD6", 2, "Z"},      // trailing lead byte is a single byte, skipped
        {"\xD6" "1", 2, "1"},          // lead byte before a byte below 0x40: two single bytes
        {"\xA2\xAB", 2, "?"},          // unassigned numbered symbol
        {"\xA2\xAB", 0, ""},
        {"\xA6\xB9", 2, "?"},          // unassigned code of the Greek row
        {"\xFF\x41", 2, "?"},          // lead byte 0xFF has no reading
        {"\xFF\x41", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChineseToPinyinGbk(c.gbk, c.flags, 255), c.expected) << c.gbk.toHex().toStdString();
}

TEST(ChineseToPinyinTest, SyllableTableHasTheExpectedShape)
{
    EXPECT_STREQ(PinyinData::Syllables[0], "a");
    EXPECT_STREQ(PinyinData::Syllables[PinyinData::MainSyllableCount], "");
    const char* const rare[] = {"ei", "m", "n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv"};
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(PinyinData::Syllables[PinyinData::MainSyllableCount + 1 + i], rare[i]);
    for (int i = 1; i < PinyinData::MainSyllableCount; ++i)
        EXPECT_LT(strcmp(PinyinData::Syllables[i - 1], PinyinData::Syllables[i]), 0) << i;
    for (int i = 0; i < PinyinData::GridSize; ++i) ASSERT_LE(PinyinData::Grid[i], PinyinData::SyllableCount);
}
