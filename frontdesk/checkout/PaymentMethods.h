#pragma once
#include <QString>
#include <QStringList>

class TFdm;

// The enabled payment methods as the payment areas name them: the count card, the member card
// and up to six others in list order (never the system default methods).
struct PaymentMethodNames {
    QString countCard;
    QString memberCard;
    QStringList others;
};

// Throws DbError.
PaymentMethodNames ReadPaymentMethodNames(TFdm& fdm);
