/*
 * Replaces the index on hy.hybh with a unique one, and lists the numbers that stand in its way.
 * The unique index can't be built while two rows share a number, so the list must be empty first.
 */
#include "UniqueCardNumbers.h"
#include "data/Fdm.h"
#include "schema/Columns.h"

void MakeCardNumbersUnique(TFdm& fdm)
{
    fdm.Run(QStringLiteral("DROP INDEX ix_hy_hybh"));
    CreateIndex(fdm, QStringLiteral("hy"), {QStringLiteral("hybh")}, true);
}

QString DuplicateCardNumbers(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT hybh, Id, hyxm FROM hy WHERE hybh IN "
                                         "(SELECT hybh FROM hy GROUP BY hybh HAVING COUNT(*) > 1) ORDER BY hybh, Id"));
    QStringList cards;
    QString number;
    QStringList members;
    const auto flush = [&] {
        if (!members.isEmpty()) cards << QStringLiteral("卡号%1：%2").arg(number, members.join(QStringLiteral("、")));
        members.clear();
    };
    while (q.next()) {
        const QString card = q.value(0).toString();
        // The query sorts by hybh, so a changed number means the previous group is complete; on
        // the first row flush finds no members and adds nothing.
        if (card != number) {
            flush();
            number = card;
        }
        members << QStringLiteral("%1 %2").arg(q.value(1).toString().trimmed(), q.value(2).toString().trimmed());
    }
    // The last group has no following row to close it.
    flush();
    if (cards.isEmpty()) return {};
    return QStringLiteral("以下会员卡号被多个会员使用，数据库暂不能保证卡号唯一（新发卡和换卡仍会拒绝重复的卡号）：\n") +
           cards.join(u'\n') +
           QStringLiteral("\n请在会员管理中为重复的会员更换卡号或删除多余的会员，处理完后下次启动程序时将自动启用卡号唯一约束。");
}
