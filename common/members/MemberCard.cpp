/*
 * Reads member cards from hy and checks them for use. FindMemberCard returns the card in any
 * state; LookupMemberCard builds on it and turns an empty number, a missing card or an unusable
 * one into a refusal text.
 */
#include "MemberCard.h"
#include "data/Fdm.h"
#include "data/PasswordHash.h"

void ResetDailyUses(TFdm& fdm, const QString& cardNumber)
{
    const QDateTime dayAgo = fdm.ServerNow().addSecs(-1440 * 60);
    // A row whose xfsj is NULL fails the comparison and keeps its DayUse.
    fdm.Run(QStringLiteral("UPDATE hy SET DayUse = 0 WHERE hybh = ? AND xfsj <= ?"), {cardNumber.trimmed(), dayAgo});
}

std::optional<MemberCard> FindMemberCard(TFdm& fdm, const QString& cardNumber)
{
    // The values below are read by position, so a column added or moved here shifts their indexes.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT hy.Id, hy.hybh, hy.CardNum, hy.hyxm, hy.hyxb, hy.hyfl, hy.hyflms, hy.hydj, "
                                         "hy.Status, hy.hymm, hy.czje, hy.dqjf, hy.xfcs, hy.DayUse, hy.endCreated, zkfs.zkbl "
                                         "FROM hy LEFT JOIN zkfs ON zkfs.zkfsbm = hy.hydj WHERE hy.hybh = ?"),
                          {cardNumber.trimmed()});
    if (!q.next()) return std::nullopt;
    const auto text = [&](int i) { return q.value(i).toString().trimmed(); };
    MemberCard card;
    card.id = text(0);
    card.cardNumber = text(1);
    card.selfNumber = text(2);
    card.name = text(3);
    card.sex = text(4);
    card.kindCode = text(5);
    card.kindText = text(6);
    card.gradeCode = text(7);
    card.status = text(8);
    card.passwordHash = text(9);
    card.balance = Money::fromVariant(q.value(10));
    card.points = Quantity::fromVariant(q.value(11));
    card.usesLeft = q.value(12).toInt();
    card.usesToday = q.value(13).toInt();
    card.validUntil = dateTimeFromSql(q.value(14));
    // A missing grade row and a NULL zkbl look the same here, and both leave the default "1".
    if (!q.value(15).isNull()) {
        // Kept to six decimals in the table; shown without the trailing zeros.
        QString ratio = decimal::formatScaled(decimal::scaledFromVariant(q.value(15), 6), 6);
        while (ratio.endsWith(u'0')) ratio.chop(1);
        if (ratio.endsWith(u'.')) ratio.chop(1);
        card.ratio = ratio;
    }
    return card;
}

std::variant<MemberCard, QString> LookupMemberCard(TFdm& fdm, const QString& cardNumber)
{
    if (cardNumber.trimmed().isEmpty()) return QStringLiteral("请刷卡或输入卡号！");
    std::optional<MemberCard> card = FindMemberCard(fdm, cardNumber);
    if (!card) return QStringLiteral("没有可操作的会员信息！");
    if (!card->usable()) return QStringLiteral("该卡已停用！");
    return *card;
}

bool MemberPasswordMatches(const MemberCard& card, const QString& typed)
{
    return VerifyPassword(typed.trimmed(), card.passwordHash);
}
