#pragma once
#include "sweep/TagRules.h"
#include <QTime>

// The tag rules the monitor's sweep runs under beside the simulated tills: a bath fee every two
// hours after three, an overnight fee from 01:00 to 05:00.
inline TagRules BathAndOvernightFees()
{
    TagRules rules;
    rules.BathFeeOn = true;
    rules.BathFeeDelay = 180;
    rules.BathFeeGrace = 60;
    rules.OvernightOn = true;
    rules.OvernightFrom = QTime(1, 0);
    rules.OvernightTo = QTime(5, 0);
    rules.OvernightItem = QStringLiteral("MP02");
    return rules;
}
