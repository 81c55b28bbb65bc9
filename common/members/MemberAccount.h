#pragma once
#include "MemberCard.h"
#include <QString>
#include <optional>

class TFdm;

// Whether the member row is still there (the saves ask before their question). Throws DbError.
bool MemberExists(TFdm& fdm, const QString& memberId);

// How a form came by the number: typed and Enter, or read from a card.
enum class LookupTrigger { Typed, CardRead };

// The form's answer to a lookup: the member, or the refusal and whether it goes into the
// information box (true) or the tip box.
struct AccountLookup {
    std::optional<MemberCard> account;
    QString refusal;
    bool refusalInBox = false;
};
AccountLookup LookupForTopUp(TFdm& fdm, const QString& cardNumber, LookupTrigger trigger);
AccountLookup LookupForWithdrawal(TFdm& fdm, const QString& cardNumber);

