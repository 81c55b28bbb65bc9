/*
 * Keeps the balance, the cash and one amount per non-cash slot, and works out the change from them
 * on each call, so it cannot go stale.
 */
#include "Tender.h"

void Tender::Reset(Money balance)
{
    m_balance = balance;
    m_slots.fill(Money());
    m_cash = balance;
}

bool Tender::SetSlot(int slot, Money amount)
{
    // The old amount goes first, so that a retyped slot is not counted twice in the check.
    m_slots.at(slot) = Money();
    const std::optional<Money> total = NonCashTotal().plusChecked(amount);
    if (total) m_slots.at(slot) = amount;
    const Money rest = m_balance - NonCashTotal();
    m_cash = rest >= Money() ? rest : Money();
    return total.has_value();
}

bool Tender::SetCash(Money cash)
{
    m_cash = cash;
    if (cash < m_balance) return false;
    m_slots.fill(Money());
    return true;
}

Money Tender::NonCashTotal() const
{
    Money total;
    for (const Money& m : m_slots) total += m;
    return total;
}

// With a balance of 100.00 and 30.00 on the slots, 70.00 is due; with 130.00 on them, 0. A balance
// of -20.00 with empty slots lowers the floor to -20.00, so cash of -20.00 gives no change.
Money Tender::CashDue() const
{
    const Money nonCash = NonCashTotal();
    const Money rest = m_balance - nonCash;
    const Money floor = m_balance < Money() && nonCash.isZero() ? m_balance : Money();
    return rest > floor ? rest : floor;
}

Money Tender::Change() const
{
    const Money change = m_cash - CashDue();
    return change > Money() ? change : Money();
}

void Tender::SetBalance(Money balance)
{
    m_balance = balance;
    const Money nonCash = NonCashTotal();
    const Money rest = balance - nonCash;
    m_cash = nonCash.isZero() || rest >= Money() ? rest : Money();
}
