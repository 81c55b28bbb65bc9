/*
 * Places an hour and minute on a fixed date and takes the time back out.
 */
#include "TimeOfDay.h"
#include "SqlDialect.h"

QDateTime TimeOfDayValue(int hour, int minute) { return QDateTime(QDate(1899, 12, 30), QTime(hour, minute, 0)); }

QTime TimeOfDayOf(const QVariant& stored)
{
    if (stored.isNull()) return {};
    return dateTimeFromSql(stored).time();
}
