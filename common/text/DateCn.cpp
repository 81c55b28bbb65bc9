#include "text/DateCn.h"
#include "text/LunarCalendarData.h"
#include <cstdlib>

namespace {

// Month numbers and lengths of the 16 lunar months from the one in progress on 1 January.
struct YearMonths {
    int number[16];  // negative for a leap month
    int length[16];
};

YearMonths monthsOf(int year)
{
    const unsigned char* r = LunarCalendarData::Years[year - LunarCalendarData::FirstYear];
    const unsigned bits = unsigned(r[1]) << 8 | r[2];
    const int leap = r[3];
    YearMonths m{};
    for (int k = 0; k < 16; ++k) {
        if (k == 0) m.number[k] = (r[0] & 0x80) ? 12 : 11;
        else if (m.number[k - 1] > 0 && m.number[k - 1] == leap) m.number[k] = -leap;
        else m.number[k] = std::abs(m.number[k - 1]) % 12 + 1;
        m.length[k] = (bits >> (15 - k)) & 1 ? 30 : 29;
    }
    return m;
}

int encode(int month, int day)
{
    return month < 0 ? -(-month * 100 + day) : month * 100 + day;
}

}  // namespace

int DayOfYearCn(const QDate& date)
{
    return date.dayOfYear();
}

int SolarToLunar(const QDate& date)
{
    if (!date.isValid()) return 0;
    const int year = date.year();
    if (year < LunarCalendarData::FirstYear || year > LunarCalendarData::LastYear) return 0;
    const YearMonths m = monthsOf(year);
    const int d = DayOfYearCn(date) - 1;
    const int o = LunarCalendarData::Years[year - LunarCalendarData::FirstYear][0] & 0x7F;
    if (d <= m.length[0] - o) {
        int month = m.number[0];
        // The month in progress at the new year may be a leap month that began the year before.
        if (year > LunarCalendarData::FirstYear && SolarToLunar(QDate(year - 1, 12, 31)) < 0) month = -month;
        return encode(month, o + d);
    }
    int s = m.length[0] - o;
    int k = 1;
    while (k < 15 && d > s + m.length[k]) s += m.length[k++];
    return encode(m.number[k], d - s);
}

QString LunarDayName(const QDate& date)
{
    return QString::number(std::abs(SolarToLunar(date)) % 100);
}

QString LunarMonthText(const QDate& date)
{
    return QString::number(date.year()) + u'-' + QString::number(std::abs(SolarToLunar(date)) / 100) + u'-';
}

QString LunarDateText(const QDate& date)
{
    return LunarMonthText(date) + LunarDayName(date);
}
