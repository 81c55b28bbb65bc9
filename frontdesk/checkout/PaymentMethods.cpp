#include "PaymentMethods.h"
#include "Tender.h"
#include "data/Fdm.h"

PaymentMethodNames ReadPaymentMethodNames(TFdm& fdm)
{
    const QString enabled = QStringLiteral("启用");
    const auto methodName = [&](const char* flag) {
        return fdm.Scalar(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE Fkfsqy = ? AND %1 = 1 ORDER BY fkfspl")
                              .arg(QLatin1String(flag)),
                          {enabled})
            .toString()
            .trimmed();
    };
    PaymentMethodNames names;
    names.countCard = methodName("ck");
    names.memberCard = methodName("hyk");
    QSqlQuery others = fdm.Run(
        QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE Fkfsqy = ? AND COALESCE(hyk, 0) <> 1 AND COALESCE(ck, 0) <> 1 AND "
                       "COALESCE(xg, 0) <> 1 ORDER BY fkfspl LIMIT 6"),
        {enabled});
    while (others.next()) names.others << others.value(0).toString().trimmed();
    return names;
}

QString PaymentSlotName(const PaymentMethodNames& names, int slot)
{
    if (slot == Tender::MemberCard) return names.memberCard;
    if (slot == Tender::OnAccount) return QStringLiteral("客户挂账");
    const int other = slot - Tender::Other1;
    if (other >= 0 && other < names.others.size()) return names.others[other];
    return other == 0 ? QStringLiteral("代金券") : QString();
}
