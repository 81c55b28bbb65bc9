#include "text/DateCn.h"
#include "text/LunarCalendarData.h"
#include "support/QtPrint.h"
#include <QList>
#include <gtest/gtest.h>

TEST(DateCnTest, SolarToLunar)
{
    struct Case {
        QDate date;
        int expected;
    };
    const QList<Case> cases{
        {{1901, 1, 1}, 1111},  // first day of the range
        {{1901, 2, 19}, 101},
        {{1902, 1, 1}, 1122},
        {{2023, 3, 22}, -201},  // first day of the leap second month
        {{2023, 4, 19}, -229},
        {{2023, 4, 20}, 301},
        {{1933, 7, 22}, -530},  // the leap fifth month of 1933 has 30 days
        {{1933, 7, 23}, 601},
        {{1987, 7, 26}, -601},  // 1987 has a leap sixth month, not a leap seventh
        {{1987, 8, 23}, -629},
        {{1987, 8, 24}, 701},
        {{2012, 8, 17}, 701},
        {{2012, 8, 21}, 705},   // 七月初五
        {{2018, 11, 7}, 930},
        {{2018, 11, 13}, 1006},  // 十月初六
        {{2024, 2, 9}, 1230},
        {{2024, 2, 10}, 101},
        {{2024, 12, 11}, 1111},
        {{2025, 1, 29}, 101},
        {{2025, 7, 25}, -601},
        {{2025, 8, 22}, -629},
        {{2025, 8, 23}, 701},
        {{2033, 12, 22}, -1101},  // leap eleventh month across the new year
        {{2034, 1, 1}, -1111},
        {{2034, 1, 19}, -1129},
        {{2034, 1, 20}, 1201},
        {{2050, 1, 1}, 1208},
        {{2050, 12, 31}, 1118},  // last day of the range
        {{1900, 12, 31}, 0},     // outside the range
        {{2051, 1, 1}, 0},
        {QDate(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SolarToLunar(c.date), c.expected) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(DateCnTest, TextsAndDayOfYear)
{
    EXPECT_EQ(DayOfYearCn({2025, 1, 1}), 1);
    EXPECT_EQ(DayOfYearCn({2024, 12, 31}), 366);
    EXPECT_EQ(LunarDayName({2023, 4, 19}), "29");
    // The year is the given date's, whatever today is; a leap month shows its plain number.
    EXPECT_EQ(LunarMonthText({1950, 1, 1}), "1950-11-");
    EXPECT_EQ(LunarDateText({2023, 3, 22}), "2023-2-1");
    EXPECT_EQ(LunarDateText({2025, 1, 29}), "2025-1-1");
    EXPECT_EQ(LunarDateText({2024, 12, 11}), "2024-11-11");
    EXPECT_EQ(LunarDateText({1987, 7, 26}), "1987-6-1");
}

TEST(DateCnTest, TableHoldsThePublishedRows)
{
    struct Row {
        int year;
        unsigned char bytes[4];
    };
    const Row rows[] = {{1901, {0x0B, 0x52, 0xBA, 0x00}}, {1902, {0x16, 0xA9, 0x5D, 0x00}},
                        {2024, {0x14, 0x52, 0xDA, 0x00}}, {2025, {0x82, 0x52, 0xBA, 0x06}},
                        {2050, {0x88, 0x2A, 0xD8, 0x03}}};
    for (const Row& r : rows)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(LunarCalendarData::Years[r.year - LunarCalendarData::FirstYear][i], r.bytes[i]) << r.year;
}
