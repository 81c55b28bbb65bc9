#pragma once
#include "data/Money.h"
#include <array>

// The payments typed at checkout against the balance. Cash is always the rest: a non-cash
// amount puts what remains of the balance into cash, and cash that alone covers the balance
// drops every other method.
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
    // exceed it), no change.
    void SetSlot(int slot, Money amount);
    // Cash typed: when it covers the balance alone, every non-cash amount goes to 0.
    // Returns true when it did.
    bool SetCash(Money cash);

    Money SlotAmount(int slot) const { return m_slots.at(slot); }
    Money NonCashTotal() const;
    Money Cash() const { return m_cash; }
    // Cash beyond what the balance still needs after the non-cash amounts.
    Money Change() const;
    // What the settle books as cash: cash less change.
    Money CashKept() const { return m_cash - Change(); }

private:
    Money m_balance;
    Money m_cash;
    std::array<Money, SlotCount> m_slots{};
};
