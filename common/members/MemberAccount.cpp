/*
 * Decides whether a member card may be topped up or withdrawn from. Both lookups fetch the card
 * with FindMemberCard and return either the account or a refusal text, not both.
 */
#include "MemberAccount.h"
#include "data/Fdm.h"

bool MemberExists(TFdm& fdm, const QString& memberId)
{
    return !memberId.isEmpty() && fdm.Scalar(QStringLiteral("SELECT Id FROM hy WHERE Id = ?"), {memberId}).isValid();
}

namespace {
const QString NoMemberText = QStringLiteral("没有可操作的会员信息！");
const QString NotUsableOrStoredText = QStringLiteral("非储值卡或已停用！");
}  // namespace

AccountLookup LookupForTopUp(TFdm& fdm, const QString& cardNumber, LookupTrigger trigger)
{
    const bool read = trigger == LookupTrigger::CardRead;
    AccountLookup r;
    r.refusalInBox = read;
    r.account = FindMemberCard(fdm, cardNumber);
    if (!r.account)
        r.refusal = NoMemberText;
    else if (!r.account->usable())
        r.refusal = read ? NotUsableOrStoredText : QStringLiteral("该卡已停用！");
    if (!r.refusal.isEmpty()) r.account.reset();
    return r;
}

AccountLookup LookupForWithdrawal(TFdm& fdm, const QString& cardNumber)
{
    AccountLookup r;
    r.refusalInBox = true;
    r.account = FindMemberCard(fdm, cardNumber);
    if (!r.account)
        r.refusal = NoMemberText;
    else if (!r.account->usable() || !r.account->storedValue())
        r.refusal = NotUsableOrStoredText;
    // A refused card is dropped, so a caller cannot go on with its account.
    if (!r.refusal.isEmpty()) r.account.reset();
    return r;
}
