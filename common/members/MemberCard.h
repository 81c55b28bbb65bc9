#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QString>
#include <variant>

class TFdm;

// A member card as the checkout shows and charges it.
struct MemberCard {
    QString id;
    QString cardNumber;   // hybh
    QString selfNumber;   // CardNum
    QString name;
    QString kindCode;     // hyfl: "CZ" stored value, "ZK" discount, "YZ" bath fee
    QString kindText;     // hyflms
    QString gradeCode;    // hydj, the VIP level's scheme
    QString passwordHash; // empty: no password asked
    Money balance;
    Quantity points;
    int usesLeft = 0;
    int usesToday = 0;
    QDateTime validUntil; // shown only

    bool paysAmounts() const { return kindCode == u"CZ"; }
    bool hasPassword() const { return !passwordHash.isEmpty(); }
};

// The card's uses of today start again at 0 once its last use is a day (1440 minutes, server
// clock) or more ago. Runs on its own, before the lookup. Throws DbError.
void ResetDailyUses(TFdm& fdm, const QString& cardNumber);

// The usable card with that number, or the refusal: "请刷卡或输入卡号！", "没有可操作的会员信息！",
// "该卡已停用！". Throws DbError.
std::variant<MemberCard, QString> LookupMemberCard(TFdm& fdm, const QString& cardNumber);

// The typed password (trimmed) against the card's salted hash.
bool MemberPasswordMatches(const MemberCard& card, const QString& typed);
