#pragma once
#include "data/Money.h"
#include "payments/PaymentMethodRule.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

// What the operator entered for a top-up, checked.
struct TopUpEntry {
    Money paid;
    Money credited;
    int uses = 0;
};

// Which field a refused entry concerns, so that the form can focus it.
enum class TopUpField { None, Paid, Credited, Uses };
struct TopUpCheck {
    QString refusal;  // empty: the entry is good
    TopUpField field = TopUpField::None;
    TopUpEntry entry;
    bool ok() const { return refusal.isEmpty(); }
};
// Reads the three texts: each a number, none negative, not both money and uses 0.
TopUpCheck CheckTopUpEntry(const QString& paid, const QString& credited, const QString& uses);

// The amount credited to a stored-value card: paid x ratio, to the cent, half away from zero.
// A ratio that is no number gives 0.
Money CreditedAmount(const Money& paid, const QString& ratio);

struct TopUpRequest {
    QString memberId;
    TopUpEntry entry;
    QString staff;          // 介绍员工, may be empty
    QString paymentMethod;  // Fkfs.Fkfsmc
    QString operatorCode;
    QString stationCode;
};

struct TopUpResult {
    bool ok = false;
    QString message;  // "储值成功！" (and, when the lost link took its answer, that it was saved) or the refusal
    QString number;   // the top-up number
    QDateTime bookedAt;
};

// The methods a top-up and a card's first top-up offer, in list order: the enabled ones that move
// nothing, vouchers and discounts aside.
QStringList TopUpMethods(const PaymentMethodBook& book);

// The place a top-up is paid at, as a refusal of its method names it.
inline constexpr QStringView TopUpPlace = u"充值";

// Raises the card's balance and uses and writes its top-up record in one transaction under
// the member's lock; the number is drawn inside it. A member gone or no longer usable, a method
// switched off or one that moves a balance (paid by a card, or put on a customer's account:
// nothing here reads either), or any failure, changes nothing.
TopUpResult TopUp(TFdm& fdm, const TopUpRequest& request);
