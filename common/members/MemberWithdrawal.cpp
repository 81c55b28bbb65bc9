/*
 * Checks a withdrawal amount and books it against a stored-value card. CheckWithdrawalAmount
 * compares with the balance on the screen, which may be out of date, so Withdraw decides again on
 * the row it reads under the member's lock. It then lowers czje, draws the number and writes the
 * hycz record. Each refusal is kept outside the lambda and thrown as a DbError, which undoes the
 * transaction while the text still reaches the caller.
 */
#include "MemberWithdrawal.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "data/ShiftCodes.h"
#include "members/MemberNumbers.h"

namespace {
const QString FailedText = QStringLiteral("取现失败！");
}  // namespace

WithdrawalCheck CheckWithdrawalAmount(const QString& amount, const Money& balanceShown)
{
    bool ok = false;
    const Money value = Money::fromEntry(amount.trimmed(), &ok);
    if (!ok || value < Money()) return {QStringLiteral("取现金额有误！"), {}};
    // The whole balance may be taken: with 50.00 shown, "50" passes and "50.01" is refused.
    if (value > balanceShown) return {OverBalanceText, {}};
    if (value.isZero()) return {QStringLiteral("取现金额不能为0！"), {}};
    return {QString(), value};
}

WithdrawalResult Withdraw(TFdm& fdm, const WithdrawalRequest& request)
{
    // Repeats the sign test for callers that did not check the text; a negative amount would raise
    // the balance in the update below.
    if (request.amount <= Money() || !request.amount.withinEntryCap()) return {false, QStringLiteral("取现金额有误！"), {}, {}};
    WithdrawalResult result;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        LockMembers(fdm, {request.memberId});
        QSqlQuery card = fdm.Run(QStringLiteral("SELECT Status, hyfl, czje FROM hy WHERE Id = ?"), {request.memberId});
        // The three cases run in order, so the columns are read only when a row was found, and the
        // balance is compared only for a usable stored-value card.
        if (!card.next()) refusal = QStringLiteral("取现的会员信息不存在！");
        else if (card.value(0).toString().trimmed() != u"KY" || card.value(1).toString().trimmed() != u"CZ")
            refusal = QStringLiteral("非储值卡或已停用！");
        else if (Money::fromVariant(card.value(2)) < request.amount)
            refusal = OverBalanceText;
        if (!refusal.isEmpty()) throw DbError(refusal);
        // The balance test is repeated in the update: whatever happens between, czje never goes below 0.
        QSqlQuery lowered = fdm.Run(QStringLiteral("UPDATE hy SET czje = czje - ? WHERE Id = ? AND czje >= ?"),
                                    {request.amount.toVariant(), request.memberId, request.amount.toVariant()});
        if (lowered.numRowsAffected() != 1) {
            refusal = OverBalanceText;
            throw DbError(refusal);
        }
        result.bookedAt = fdm.ServerNow();
        result.number = NextWithdrawalNumber(fdm, result.bookedAt);
        // Paid and credited amounts are both stored negative, so a withdrawal of 30.00 is -30.00
        // in each; LatestTopUpRecord::withdrawal tells it from a top-up by that sign.
        fdm.Run(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, CzCreated, CzUser, Czssje, Czczje, CzRemark, CZsyd, Czjbbc) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {result.number, request.memberId, result.bookedAt, request.operatorCode, (-request.amount).toVariant(),
                 (-request.amount).toVariant(), QStringLiteral("*"), request.stationCode, OpenShiftCode});
    });
    // An empty refusal means the failure came from elsewhere, such as the database, and the
    // transaction's own text is used.
    if (!tx) return {false, refusal.isEmpty() ? tx.failureText(FailedText) : refusal, {}, {}};
    result.ok = true;
    result.message = tx.doneText(u"取现成功！");
    return result;
}
