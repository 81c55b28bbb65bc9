#pragma once
#include "TakeoutSales.h"
#include <QString>
#include <QStringView>

inline constexpr QStringView TakeoutNothingToSettleText = u"没有要结账的项目！";

// The check before a take-out settles: a basket with no line makes no bill (one of 0.00 with no
// line and no payment). The refusal, empty when the bill may settle.
inline QString CheckTakeoutBill(const TakeoutBill& bill)
{
    return bill.lineIds.isEmpty() ? TakeoutNothingToSettleText.toString() : QString();
}
