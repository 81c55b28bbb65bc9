#include "MemberCard.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"

void ResetDailyUses(TFdm& fdm, const QString& cardNumber)
{
    const QDateTime dayAgo = fdm.ServerNow().addSecs(-1440 * 60);
    fdm.Run(QStringLiteral("UPDATE hy SET DayUse = 0 WHERE hybh = ? AND xfsj <= ?"), {cardNumber.trimmed(), dayAgo});
}

std::variant<MemberCard, QString> LookupMemberCard(TFdm& fdm, const QString& cardNumber)
{
    const QString number = cardNumber.trimmed();
    if (number.isEmpty()) return QStringLiteral("请刷卡或输入卡号！");
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Id, hybh, CardNum, hyxm, hyfl, hyflms, hydj, hymm, czje, dqjf, xfcs, "
                                         "DayUse, endCreated, Status FROM hy WHERE hybh = ?"),
                          {number});
    if (!q.next()) return QStringLiteral("没有可操作的会员信息！");
    if (q.value(13).toString().trimmed() != u"KY") return QStringLiteral("该卡已停用！");
    const auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    MemberCard card;
    card.id = text(0);
    card.cardNumber = text(1);
    card.selfNumber = text(2);
    card.name = text(3);
    card.kindCode = text(4);
    card.kindText = text(5);
    card.gradeCode = text(6);
    card.passwordHash = text(7);
    card.balance = Money::fromVariant(q.value(8));
    card.points = Quantity::fromVariant(q.value(9));
    card.usesLeft = q.value(10).toInt();
    card.usesToday = q.value(11).toInt();
    card.validUntil = dateTimeFromSql(q.value(12));
    return card;
}

bool MemberPasswordMatches(const MemberCard& card, const QString& typed)
{
    return VerifyPassword(typed.trimmed(), card.passwordHash);
}
