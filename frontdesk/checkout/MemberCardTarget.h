#pragma once
#include "members/MemberCard.h"
#include <QString>
#include <functional>

class TFdm;

// The window a member card is swiped for (the checkout, the bill modification): it shows the
// member, takes his level's scheme and refigures its bill, and takes the card payment.
class MemberCardTarget {
public:
    virtual ~MemberCardTarget() = default;
    virtual TFdm& CardData() = 0;
    // The member's labels and the chosen member id.
    virtual void ShowCardMember(const MemberCard& card) = 0;
    // The scheme (empty code: none) in force and the bill refigured.
    virtual void ApplyCardScheme(const QString& code, const QString& name) = 0;
    // The amount still to pay, as the cash edit reads.
    virtual QString CashText() = 0;
    virtual void SetCardPayment(Money amount) = 0;
    // No member again: labels, member id and scheme cleared, the bill refigured.
    virtual void ClearCardMember() = 0;
    // The station's card reader (its result as ReadMemberCard gives it); empty when the station
    // has none, and 读卡 is not offered.
    virtual std::function<QString()> CardReader() { return {}; }
};
