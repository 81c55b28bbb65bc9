#pragma once
#include "data/Money.h"
#include <QStringView>
#include <array>

// An amount that is not a number, or beyond what the money columns hold.
inline constexpr QStringView BadAmountText = u"付款金额有误！";

// The payments typed at checkout against the balance. Cash is always the rest: a non-cash
// amount puts what remains of the balance into cash, and cash that alone covers the balance
// drops every other method. Change is given only from cash: a non-cash amount above the
// balance is kept by the centre, never paid out.
class Tender {
public:
    // The non-cash slots, in the order of the payment area.
    enum Slot { MemberCard, OnAccount, Other1, Other2, Other3, Other4, Other5, Other6, SlotCount };

    // A new balance (a rebuilt bill): every amount cleared, cash = the balance.
    void Reset(Money balance);
    // A rebuilt bill: the amounts stay, cash becomes the rest.
    void SetBalance(Money balance);
    Money Balance() const { return m_balance; }

    // A non-cash amount typed: cash := the balance less the non-cash total (0 when they
    // exceed it), no change. An amount that would take the non-cash total beyond what a money
    // column holds is refused (false) and the slot emptied.
    bool SetSlot(int slot, Money amount);
    // Cash typed: when it covers the balance alone, every non-cash amount goes to 0.
    // Returns true when it did.
    bool SetCash(Money cash);

    Money SlotAmount(int slot) const { return m_slots.at(slot); }
    Money NonCashTotal() const;
    Money Cash() const { return m_cash; }
    // What the balance still needs in cash after the non-cash amounts: never less than 0, but
    // for a negative balance paid by nothing else (a deposit above the bill, handed back).
    Money CashDue() const;
    // Cash beyond what is still due in cash.
    Money Change() const;
    // What the settle books as cash: cash less change.
    Money CashKept() const { return m_cash - Change(); }

private:
    Money m_balance;
    Money m_cash;
    std::array<Money, SlotCount> m_slots{};
};
