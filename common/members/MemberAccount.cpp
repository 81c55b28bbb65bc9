#include "MemberAccount.h"
#include "data/Fdm.h"

std::optional<MemberAccount> FindMemberAccount(TFdm& fdm, const QString& cardNumber)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT hy.Id, hy.hybh, hy.CardNum, hy.hyxm, hy.hyxb, hy.hydj, hy.hyfl, hy.hyflms, "
                                         "hy.Status, hy.czje, hy.xfcs, hy.dqjf, zkfs.zkbl "
                                         "FROM hy LEFT JOIN zkfs ON zkfs.zkfsbm = hy.hydj WHERE hy.hybh = ?"),
                          {cardNumber.trimmed()});
    if (!q.next()) return std::nullopt;
    const auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    MemberAccount a;
    a.id = text(0);
    a.cardNumber = text(1);
    a.selfNumber = text(2);
    a.name = text(3);
    a.sex = text(4);
    a.grade = text(5);
    a.kindCode = text(6);
    a.kindText = text(7);
    a.status = text(8);
    a.balance = Money::fromVariant(q.value(9));
    a.usesLeft = q.value(10).toInt();
    a.points = Quantity::fromVariant(q.value(11));
    if (!q.value(12).isNull()) {
        // Kept to six decimals in the table; shown without the trailing zeros.
        QString ratio = decimal::formatScaled(decimal::scaledFromVariant(q.value(12), 6), 6);
        while (ratio.endsWith(u'0')) ratio.chop(1);
        if (ratio.endsWith(u'.')) ratio.chop(1);
        a.ratio = ratio;
    }
    return a;
}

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
    r.account = FindMemberAccount(fdm, cardNumber);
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
    r.account = FindMemberAccount(fdm, cardNumber);
    if (!r.account)
        r.refusal = NoMemberText;
    else if (!r.account->usable() || !r.account->storedValue())
        r.refusal = NotUsableOrStoredText;
    if (!r.refusal.isEmpty()) r.account.reset();
    return r;
}
