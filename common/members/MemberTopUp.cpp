/*
 * Checks a top-up entry, works out the credited amount, lists the payment methods on offer and
 * books the top-up. The form can call CheckTopUpEntry to learn which field to focus; TopUp runs
 * the same check again on the request, so a caller that skipped it is still held to it. Inside the
 * transaction the method is checked first, then the member is locked, the card raised, the number
 * drawn and the hycz row written. A throw at one of these steps ends in a refusal or failure text.
 */
#include "MemberTopUp.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "members/MemberNumbers.h"
#include "data/ShiftCodes.h"
#include "payments/PaymentMethodRule.h"

namespace {
const QString FailedText = QStringLiteral("储值失败！");
}

TopUpCheck CheckTopUpEntry(const QString& paid, const QString& credited, const QString& uses)
{
    TopUpCheck c;
    bool ok = false;
    c.entry.paid = Money::fromEntry(paid.trimmed(), &ok);
    if (!ok || c.entry.paid < Money()) return {QStringLiteral("实收金额有误！"), TopUpField::Paid, {}};
    c.entry.credited = Money::fromEntry(credited.trimmed(), &ok);
    if (!ok || c.entry.credited < Money()) return {QStringLiteral("卡内充值有误！"), TopUpField::Credited, {}};
    c.entry.uses = uses.trimmed().toInt(&ok);
    if (!ok || c.entry.uses < 0 || c.entry.uses >= decimal::EntryLimitWhole) return {QStringLiteral("次数不是一个合法的数字！"), TopUpField::Uses, {}};
    // Paid money alone is not enough, since it gives the card nothing: paid 100 with credited 0
    // and uses 0 is refused, while paid 0 with credited 50 passes.
    if (c.entry.uses == 0 && c.entry.credited.isZero())
        return {QStringLiteral("充值金额和次数不是有效的充值信息！"), TopUpField::Uses, {}};
    return c;
}

Money CreditedAmount(const Money& paid, const QString& ratio)
{
    qint64 micro = 0;
    // Only a test that the ratio is a number; the product is taken from the text itself. For
    // example 33.33 at "1.5" is 49.995 and gives 50.00.
    if (!decimal::parseScaled(ratio, 6, micro)) return Money();
    return paid.timesRatio(ratio.trimmed());
}

QStringList TopUpMethods(const PaymentMethodBook& book)
{
    QStringList names;
    for (const PaymentMethodRow& row : book.Offered(PaymentMove::Nothing))
        if (!row.voucher && !row.discount) names << row.name;
    return names;
}

TopUpResult TopUp(TFdm& fdm, const TopUpRequest& request)
{
    TopUpResult result;
    const TopUpCheck check = CheckTopUpEntry(request.entry.paid.toString(), request.entry.credited.toString(),
                                             QString::number(request.entry.uses));
    if (!check.ok()) return {false, check.refusal, {}, {}};
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        // The method is read afresh because it may have been switched off since the form listed
        // it. refusal lives outside the lambda so that its text is still there after the throw.
        refusal = PaymentMethodBook::Read(fdm).Refusal(request.paymentMethod, PaymentMove::Nothing, TopUpPlace);
        if (!refusal.isEmpty()) throw DbError(refusal);
        LockMembers(fdm, {request.memberId});
        // The Status condition makes a card that is no longer usable match no row, so it fails the
        // count below just as a deleted member does.
        QSqlQuery raised = fdm.Run(QStringLiteral("UPDATE hy SET czje = czje + ?, xfcs = xfcs + ? WHERE Id = ? AND Status = ?"),
                                   {request.entry.credited.toVariant(), request.entry.uses, request.memberId,
                                    QStringLiteral("KY")});
        if (raised.numRowsAffected() != 1) throw DbError(FailedText);
        // Set once and used for the number's date and the record's times, so they cannot fall on
        // different days around midnight.
        result.bookedAt = fdm.ServerNow();
        result.number = NextTopUpNumber(fdm, result.bookedAt);
        fdm.Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CzRemark, Czbm, CZsyd, "
                               "Czrjsj, Czjbsj, Czjbbc, czcs, Czfs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {result.number, request.memberId, request.entry.paid.toVariant(), request.entry.credited.toVariant(),
                 result.bookedAt, request.operatorCode, QStringLiteral("*"), request.staff.trimmed(),
                 request.stationCode, result.bookedAt, result.bookedAt, OpenShiftCode, request.entry.uses,
                 request.paymentMethod.trimmed()});
    });
    if (!tx) return {false, refusal.isEmpty() ? tx.failureText(FailedText) : refusal, {}, {}};
    result.ok = true;
    result.message = tx.doneText(u"储值成功！");
    return result;
}
