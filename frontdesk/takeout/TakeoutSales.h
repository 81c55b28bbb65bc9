#pragma once
#include "booking/BookingResult.h"
#include "booking/ConsumptionLine.h"
#include "checkout/DueRounding.h"
#include "data/Money.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView TakeoutQuantityNotNumberText = u"数量不是一个合法的数字！";
inline constexpr QStringView TakeoutPaymentShortText = u"付款金额不足！";
inline constexpr QStringView TakeoutOverpaidText = u"非现金付款不能大于应收金额！";
inline constexpr QStringView TakeoutCashMethod = u"现金";
// The place a take-out payment is taken at, as a refusal names it.
inline constexpr QStringView TakeoutPlace = u"外卖";

// The operator's take-out basket: his open lines on the take-out tag, on any station.

// Newest first. Throws DbError.
QList<ConsumptionLine> ReadTakeoutBasket(TFdm& fdm, const QString& operatorCode);
// Books the item at its sale price on the take-out tag; the quantity is taken as typed.
BookingResult AddToTakeoutBasket(TFdm& fdm, const BookingContext& context, const QString& item, const QString& quantityText);
// Deletes one line of the operator's basket; with stock keeping the stock comes back.
BookingResult DeleteTakeoutLine(TFdm& fdm, const BookingContext& context, const QString& lineId);
// Deletes the operator's whole basket; with stock keeping the stock comes back.
BookingResult ClearTakeoutBasket(TFdm& fdm, const BookingContext& context);

// The basket as the take-out checkout totals it. A line counts as a gift when its gift flag is set.
struct TakeoutBill {
    QStringList lineIds;  // the lines totalled, the ones the settle bills
    Money xf;             // list price x quantity of the lines that are not gifts
    Money yh;             // the same x (1 - discount ratio)
    Money zs;             // list price x quantity of the gift lines
    Money unrounded;      // xf - yh
    Money due;            // unrounded, rounded by JZYSJE
    Money consumption() const { return xf + zs; }
    Money discount() const { return yh + zs; }
    Money roundingRest() const { return unrounded - due; }  // Jzzd.mlje: the bill balances
};

// Totals the operator's basket; each figure is the exact sum over the lines, rounded once to
// the cent. Nothing is kept on the connection: the settle copies the lines it bills itself, so
// a window open across a reconnect still settles. Throws DbError.
TakeoutBill OpenTakeoutBill(TFdm& fdm, const QString& operatorCode, const DueRounding& rounding);

// The change on a payment: only cash gives change, and only above the amount due.
Money TakeoutChange(const QString& method, Money payment, Money due);

struct TakeoutSettleRequest {
    TakeoutBill bill;
    QString scratchTableName;
    QString method;  // Fkfs name
    Money payment;   // what the customer handed over
    QString operatorCode;
    QString stationCode;
};

struct TakeoutSettleResult {
    bool ok = false;
    QString message;  // the refusal, or "结账失败！"
    QString error;    // the database's text of a failure
    QString billNumber;
    QDateTime settleTime;
    Money received;   // the payment less the change
};

// Settles the billed lines in one transaction: copies them into the scratch table (made anew)
// and deletes exactly them from the basket (refused when one of them is gone or changed
// meanwhile, so that the lines no longer add up to the bill), draws the bill number, writes the
// bill and, when something was received, its one payment row, and archives the lines stamped
// with the bill.
// An emptied basket, a short payment or a non-cash payment above the amount due is refused before
// anything is written; a method switched off or one that moves a balance (the member card, the
// count card, on account: nothing at the take-out reads the card or the customer) by the payment
// rule, inside the transaction.
TakeoutSettleResult SettleTakeout(TFdm& fdm, const TakeoutSettleRequest& request);
