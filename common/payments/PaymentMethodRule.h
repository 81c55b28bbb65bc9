#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

// What a payment by a method moves besides its own row: cash and the plain methods nothing; the
// member card (Fkfs.hyk) the card's stored value; the count card (Fkfs.ck) a use of the card; on
// account (挂账, at the checkout 客户挂账) the agreement customer's account.
enum class PaymentMove { Nothing, StoredValue, Use, CustomerAccount };

// On account by name, whether the site lists it or not.
PaymentMove MoveOfOnAccountName(const QString& method);

// A payment method of the site (a row of Fkfs).
struct PaymentMethodRow {
    QString name;  // Fkfsmc, trimmed
    bool enabled = true;
    PaymentMove move = PaymentMove::Nothing;
    bool system = false;    // xg: cash and on account, with places of their own at the checkout
    bool voucher = false;   // yhq
    bool discount = false;  // yhfs
};

// The site's payment methods, read at once, and the one rule every service that takes a payment
// keeps: a method switched off (禁用) is offered nowhere and refused everywhere; a method is offered
// and taken only where what it moves is carried out. A place carries one movement: the checkout's
// member-card slot the stored value, its count card a use, its on-account slot the customer's
// account, every other place (cash, the other slots, the take-out, a deposit, a top-up) nothing.
// A name the site does not list is taken as what its place moves (the checkout's design caption
// 代金券, a method since deleted): there is no row to say otherwise.
class PaymentMethodBook {
public:
    // In list order. Throws DbError.
    static PaymentMethodBook Read(TFdm& fdm);

    // The enabled methods that move what the place carries, in list order.
    QList<PaymentMethodRow> Offered(PaymentMove carried) const;
    QStringList OfferedNames(PaymentMove carried) const;
    // Why a payment by the method cannot be taken at a place that carries this movement: switched
    // off, or it moves what the place does not carry ("<place>不能用<method>付款！"); empty when it
    // can. place names the place in the operator's words ("外卖", "押金").
    QString Refusal(const QString& method, PaymentMove carried, QStringView place) const;
    // What a payment by the method moves, by its row (a name not listed: by its name alone).
    PaymentMove MoveOf(const QString& method) const;

private:
    const PaymentMethodRow* find(const QString& method) const;

    QList<PaymentMethodRow> m_rows;
};

inline const QString CashMethodName = QStringLiteral("现金");
inline const QString OnAccountMethodName = QStringLiteral("挂账");
