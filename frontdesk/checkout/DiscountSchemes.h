#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TFdm;

// A checkout scheme or VIP level (zkfs): its code prices the bill, its name is shown and
// stored with the bill.
struct DiscountScheme {
    QString code;
    QString name;
};

// The operator's default checkout scheme on the given day: offered as default (jzmr), of kind
// NORMAL, valid that day (both ends included) and granted to the operator in ZKQx; the one
// starting first. Throws DbError.
std::optional<DiscountScheme> ReadDefaultScheme(TFdm& fdm, const QString& operatorCode, const QDate& day);

// The schemes the pickers offer on the given day, in order of their start: offered at
// checkout (jzxz), of kind NORMAL, valid that day; with an operator code only those granted
// to him (the checkout), without one all (the bill modification). Throws DbError.
QList<DiscountScheme> ListCheckoutSchemes(TFdm& fdm, const QDate& day, const QString& grantedTo = QString());
