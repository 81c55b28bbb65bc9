#pragma once
#include <QString>

// What ReadMemberCard answers: a status character and, for "1", the card number after it.
namespace CardReadStatus {
inline const QString PortFailed = QStringLiteral("0");     // the reader or port could not be opened
inline const QString Read = QStringLiteral("1");           // followed by the card number
inline const QString NoCard = QStringLiteral("2");         // no card on the reader
inline const QString WrongChip = QStringLiteral("3");      // not the reader's chip, or no single card selected
inline const QString ForeignCard = QStringLiteral("4");    // the card refused the site's security code
inline const QString ReadFailed = QStringLiteral("5");     // reading failed
inline const QString UnknownReader = QStringLiteral("6");  // unknown reader kind
}  // namespace CardReadStatus

// Whether the result is a card read; CardNumberOf then gives the number.
bool IsCardRead(const QString& result);
QString CardNumberOf(const QString& result);
// The text the callers show for a failed read (captioned "系统提示"); empty for a card read.
QString CardReadMessage(const QString& result);
