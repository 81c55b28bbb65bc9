#pragma once
#include <QString>
#include <QStringList>

class TFdm;

// The enabled payment methods as the payment areas name them, each where what it moves is carried
// out (the payment rule): the count card, the member card and up to six others that move nothing,
// in list order (never the system default methods).
struct PaymentMethodNames {
    QString countCard;
    QString memberCard;
    QStringList others;
};

// Throws DbError.
PaymentMethodNames ReadPaymentMethodNames(TFdm& fdm);

// The name of a payment slot (Tender::Slot) as the payment area shows it: the member card's
// method, 客户挂账, then the others in list order (the first is 代金券 when none is named).
QString PaymentSlotName(const PaymentMethodNames& names, int slot);
