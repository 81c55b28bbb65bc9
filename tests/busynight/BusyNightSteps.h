#pragma once
// What the step files of the busy night share: the site's names, the words a step checks, and
// the checkout window a cashier left open.
#include "BusyNight.h"
#include "BusyNightModel.h"
#include "checkout/CheckoutBill.h"
#include "checkout/Settle.h"
#include "checkout/Tender.h"
#include <QVariant>
#include <array>

namespace night {

inline QString u8(const char* text) { return QString::fromUtf8(text); }
inline QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

inline const QString Area = QStringLiteral("01");
// One cent past the most a site takes in one entry.
inline const QString PastCap = QStringLiteral("100000000.00");

inline QString refusedByTheCap(const QString& message)
{
    return QStringLiteral("broken: an amount one cent past the cap is refused by the cap's own words (\"%1\")").arg(message);
}
// A part quantity whose list value at this price lies at or above half a cent (38.00 x 1.667 =
// 63.346, 2.00 x 1.333 = 2.666), so that the line rounds up to the cent: the part lines of a bill
// leave their parts of a cent on the same side, and a total rounded once over the exact values
// falls a cent short as soon as two of them meet. Draws nothing of the night's dice.
inline Quantity partQuantity(Money price)
{
    for (const qint64 thousandths : {1333, 1667})
        if ((price.cents() * thousandths) % 1000 >= 500) return Quantity::fromThousandths(thousandths);
    return Quantity::fromThousandths(1333);
}

// The balances the night's model holds, by name: a card's stored value (cents) and uses, a
// customer's account (cents).
inline QString cardBalance(const QString& member) { return QStringLiteral("czje ") + member; }
inline QString cardUses(const QString& member) { return QStringLiteral("xfcs ") + member; }
inline QString account(const QString& customer) { return QStringLiteral("cusje ") + customer; }

// A handover sheet's figures as a reprint reads them, one a line (BusyNightSheets.cpp).
QString reprintedSheet(TFdm& fdm, const QString& number);

inline const QString Member = QStringLiteral("M001");
inline const QString Customer = QStringLiteral("C001");

// What a settle or a re-settle pays: cash kept and every slot, on account included (it writes a
// payment row), in the night's own sums of cents.
inline Money tenderedTotal(const BillPayments& r)
{
    qint64 total = r.cash.cents();
    for (const Money& amount : r.amounts) total += amount.cents();
    return Money::fromCents(total);
}

}  // namespace night

struct BusyNight::PendingCheckout {
    QString group;
    QString scratch;
    CheckoutBill bill;
    GroupModel model;  // as the window showed it
};
