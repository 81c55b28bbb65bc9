/*
 * Reads the offered payment methods into plain names once, so that a slot's caption can then be
 * looked up without the database.
 */
#include "PaymentMethods.h"
#include "Tender.h"
#include "payments/PaymentMethodRule.h"

PaymentMethodNames ReadPaymentMethodNames(TFdm& fdm)
{
    const PaymentMethodBook book = PaymentMethodBook::Read(fdm);
    PaymentMethodNames names;
    const QStringList countCards = book.OfferedNames(PaymentMove::Use);
    const QStringList memberCards = book.OfferedNames(PaymentMove::StoredValue);
    // value(0) gives an empty name when no method is offered for the move; indexing an empty list
    // would be out of range.
    names.countCard = countCards.value(0);
    names.memberCard = memberCards.value(0);
    for (const PaymentMethodRow& row : book.Offered(PaymentMove::Nothing))
        if (!row.system && names.others.size() < 6) names.others << row.name;
    return names;
}

QString PaymentSlotName(const PaymentMethodNames& names, int slot)
{
    if (slot == Tender::MemberCard) return names.memberCard;
    if (slot == Tender::OnAccount) return QStringLiteral("客户挂账");
    // Negative for a slot below Other1, hence the lower bound; Other1 + 2 gives others[2], the
    // third name.
    const int other = slot - Tender::Other1;
    if (other >= 0 && other < names.others.size()) return names.others[other];
    return other == 0 ? QStringLiteral("代金券") : QString();
}
