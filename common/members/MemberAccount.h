#pragma once
#include "data/Money.h"
#include <QString>
#include <optional>

class TFdm;

// A member card as the top-up and withdrawal forms show it.
struct MemberAccount {
    QString id;
    QString cardNumber;  // hybh
    QString selfNumber;  // CardNum
    QString name;
    QString sex;
    QString grade;     // hydj
    QString kindCode;  // hyfl
    QString kindText;  // hyflms
    QString status;
    Money balance;
    int usesLeft = 0;
    Quantity points;
    QString ratio = QStringLiteral("1");  // the grade's stored-value ratio, as text; 1 without a grade row

    bool usable() const { return status == u"KY"; }
    bool storedValue() const { return kindCode == u"CZ"; }
    // The top-up credits money only to a card shown as a stored-value card.
    bool creditsMoney() const { return kindText == u"储值卡"; }
};

// The member with that card number (trimmed), found also when his grade row is gone.
// Throws DbError.
std::optional<MemberAccount> FindMemberAccount(TFdm& fdm, const QString& cardNumber);

// Whether the member row is still there (the saves ask before their question). Throws DbError.
bool MemberExists(TFdm& fdm, const QString& memberId);

// How a form came by the number: typed and Enter, or read from a card.
enum class LookupTrigger { Typed, CardRead };

// The form's answer to a lookup: the member, or the refusal and whether it goes into the
// information box (true) or the tip box.
struct AccountLookup {
    std::optional<MemberAccount> account;
    QString refusal;
    bool refusalInBox = false;
};
AccountLookup LookupForTopUp(TFdm& fdm, const QString& cardNumber, LookupTrigger trigger);
AccountLookup LookupForWithdrawal(TFdm& fdm, const QString& cardNumber);

