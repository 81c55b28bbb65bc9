#pragma once
#include "data/Money.h"
#include <QString>

class TFdm;

// How the amount due of a checkout is rounded: the system parameter JZYSJE. Zmvalue1 gives
// the unit ("0.0" tenths, "0" whole yuan, anything else cents: no rounding), Zmvalue the
// direction ("+" up, "-" cut toward zero, anything else to the nearest unit). A negative
// amount due (money handed back) is always cut toward zero.
struct DueRounding {
    QString digits = QStringLiteral("0.00");
    QString mode;

    // The JZYSJE row; without one the amount due stays to the cent. Throws DbError.
    static DueRounding Read(TFdm& fdm);
    Money apply(Money due) const;
};
