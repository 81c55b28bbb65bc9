/*
 * Takes apart the one-string answer of a card read: its first character is the status, the rest
 * the card number.
 */
#include "CardReadResult.h"

bool IsCardRead(const QString& result)
{
    return result.startsWith(CardReadStatus::Read);
}

QString CardNumberOf(const QString& result)
{
    // "10012" gives "0012": only the status character goes, and leading zeros stay.
    return IsCardRead(result) ? result.trimmed().mid(1) : QString();
}

QString CardReadMessage(const QString& result)
{
    // An empty result matches no status and ends as the unknown error.
    const QString status = result.left(1);
    if (status == CardReadStatus::Read) return {};
    if (status == CardReadStatus::PortFailed) return QStringLiteral("初始化串口失败");
    if (status == CardReadStatus::NoCard) return QStringLiteral("请插入IC卡");
    if (status == CardReadStatus::WrongChip) return QStringLiteral("该卡不是读卡器对应的芯片");
    if (status == CardReadStatus::ForeignCard) return QStringLiteral("非本店发行的卡");
    if (status == CardReadStatus::ReadFailed) return QStringLiteral("读卡出错");
    return QStringLiteral("未知错误");
}
