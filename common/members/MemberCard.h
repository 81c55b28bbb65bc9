#pragma once
#include "data/Money.h"
#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

class TFdm;

// A member card as the checkout charges it and the member forms show it.
struct MemberCard {
    QString id;
    QString cardNumber;   // hybh
    QString selfNumber;   // CardNum
    QString name;
    QString sex;
    QString kindCode;     // hyfl: "CZ" stored value, "ZK" discount, "YZ" bath fee
    QString kindText;     // hyflms
    QString gradeCode;    // hydj, the VIP level's scheme
    QString status;       // "KY" usable
    QString passwordHash; // empty: no password asked
    Money balance;
    Quantity points;
    int usesLeft = 0;
    int usesToday = 0;
    QDateTime validUntil; // shown only
    QString ratio = QStringLiteral("1");  // the grade's stored-value ratio, as text; 1 without a grade row

    bool paysAmounts() const { return kindCode == u"CZ"; }
    bool hasPassword() const { return !passwordHash.isEmpty(); }
    bool usable() const { return status == u"KY"; }
    bool storedValue() const { return kindCode == u"CZ"; }
    // The top-up credits money only to a card shown as a stored-value card.
    bool creditsMoney() const { return kindText == u"储值卡"; }
};

// The card with that number (trimmed), whatever its state, found also when its grade row is
// gone. Throws DbError.
std::optional<MemberCard> FindMemberCard(TFdm& fdm, const QString& cardNumber);

// The card's uses of today start again at 0 once its last use is a day (1440 minutes, server
// clock) or more ago. Runs on its own, before the lookup. Throws DbError.
void ResetDailyUses(TFdm& fdm, const QString& cardNumber);

// The usable card with that number, or the refusal: "请刷卡或输入卡号！", "没有可操作的会员信息！",
// "该卡已停用！". Throws DbError.
std::variant<MemberCard, QString> LookupMemberCard(TFdm& fdm, const QString& cardNumber);

// The typed password (trimmed) against the card's salted hash.
bool MemberPasswordMatches(const MemberCard& card, const QString& typed);
