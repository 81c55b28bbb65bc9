#pragma once
#include <QDate>
#include <QString>

// The Chinese lunar calendar for the solar years 1901-2050.

// Day number within the solar year, 1 for 1 January.
int DayOfYearCn(const QDate& date);
// Lunar month x 100 + lunar day; negative, -(month x 100 + day), in a leap month;
// 0 for a date outside 1901-2050.
int SolarToLunar(const QDate& date);
// The lunar day as digits, "1" ... "30".
QString LunarDayName(const QDate& date);
// The date's solar year + "-" + the lunar month as digits (a leap month shows its plain number) + "-".
QString LunarMonthText(const QDate& date);
// LunarMonthText + LunarDayName, e.g. "2025-1-1" for 29 January 2025.
QString LunarDateText(const QDate& date);
