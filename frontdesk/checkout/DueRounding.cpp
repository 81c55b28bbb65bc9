#include "DueRounding.h"
#include "data/Fdm.h"

DueRounding DueRounding::Read(TFdm& fdm)
{
    DueRounding rounding;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Zmvalue1, Zmvalue FROM xtcs WHERE code = ?"), {QStringLiteral("JZYSJE")});
    if (q.next()) {
        rounding.digits = q.value(0).toString().trimmed();
        rounding.mode = q.value(1).toString().trimmed();
    }
    return rounding;
}

Money DueRounding::apply(Money due) const
{
    qint64 unitCents = 1;
    if (digits == u"0.0")
        unitCents = 10;
    else if (digits == u"0")
        unitCents = 100;
    else
        return due;
    // A negative amount due is paid out: whatever the mode, it is cut toward zero, so that
    // the centre never hands back more than it owes.
    if (due < Money()) return due.roundedTo(unitCents, Money::RoundMode::Down);
    const Money::RoundMode direction = mode == u"+"   ? Money::RoundMode::Up
                                       : mode == u"-" ? Money::RoundMode::Down
                                                      : Money::RoundMode::Nearest;
    return due.roundedTo(unitCents, direction);
}
