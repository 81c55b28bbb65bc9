/*
 * Turns two rows of xtcs into the TagRules that the tag passes are built with. Each row has its
 * own query, and a missing row leaves the struct's defaults, with that rule off. The bath-fee
 * interval is checked here, before a caller sees the rules.
 */
#include "TagRules.h"
#include "data/Fdm.h"

namespace {
// Only the time of day of a stored date-time counts; an empty value is midnight.
QTime timeOfDay(const QVariant& v)
{
    const QDateTime t = dateTimeFromSql(v);
    return t.isValid() ? QTime(t.time().hour(), t.time().minute(), t.time().second()) : QTime(0, 0);
}
}  // namespace

TagRules ReadTagRules(TFdm& fdm, QStringList* notes)
{
    TagRules rules;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Bitvalue, Intvalue, Intvalue1 FROM xtcs WHERE code = ?"),
                          {QStringLiteral("SPYZ")});
    if (q.next()) {
        const int hours = q.value(1).toInt();
        const int minutes = q.value(2).toInt();
        rules.BathFeeOn = q.value(0).toInt() != 0;
        rules.BathFeeDelay = hours * 60 + minutes;
        rules.BathFeeGrace = minutes;
        // The step is the whole hours alone: 1 hour 30 minutes gives delay 90, grace 30 and step
        // 60, which passes; 0 hours 50 minutes gives step 0 and turns the rule off.
        if (rules.BathFeeOn && rules.BathFeeStep() < 60) {
            rules.BathFeeOn = false;
            if (notes) *notes << QStringLiteral("加收浴资的间隔不足1小时（%1小时%2分钟），本次运行不加收浴资").arg(hours).arg(minutes);
        }
    }
    q = fdm.Run(QStringLiteral("SELECT Bitvalue, Datevalue1, Datevalue2, Zmvalue FROM xtcs WHERE code = ?"),
                {QStringLiteral("SPGYF")});
    if (q.next()) {
        rules.OvernightOn = q.value(0).toInt() != 0;
        rules.OvernightFrom = timeOfDay(q.value(1));
        rules.OvernightTo = timeOfDay(q.value(2));
        rules.OvernightItem = q.value(3).toString().trimmed();
    }
    return rules;
}
