/*
 * Draws bills to settle, types payments against them and puts them through the checkout, take-out,
 * modification and handover services, noting which attempts have to pass and which have to be
 * refused. The two immediate checkouts meet in settleBuilt, while a window left open is spread
 * over two steps that share m_pending. drawTender types the payments and payAsTendered copies them
 * into the request. What a settle is checked against is read before it runs, since the settle
 * changes the very rows it is read from.
 */
#include "BusyNightSteps.h"
#include "billmod/BillEdit.h"
#include "checkout/PaymentMethods.h"
#include "billmod/Resettle.h"
#include "commands/EmptyGroupRelease.h"
#include "handover/ShiftHandover.h"
#include "takeout/TakeoutSales.h"
#include "payments/PaymentMethodRule.h"
#include "tags/TagSplit.h"
#include "tags/TagRows.h"
#include "data/Fdm.h"
#include <QSqlQuery>

// The busy night's checkouts, take-out sales, bill modifications and handovers.

using namespace night;

namespace {

// A bill modification's line change that was refused, as a step tells it.
QString refusedBy(const EditedLineChange& change)
{
    return change.refusal.isEmpty() ? QString() : QStringLiteral(" refused \"%1\"").arg(change.refusal);
}

// Every member card's balance, uses and points and every agreement customer's account, as text.
QString memberAndCustomerBalances(TFdm& fdm)
{
    // The rows come sorted by key, so two readings with no change between them give the same text
    // and can be compared as a whole.
    QStringList all;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Id, czje, xfcs, dqjf, xfze FROM hy ORDER BY Id"));
    while (q.next())
        all << QStringLiteral("%1 %2 %3 %4 %5").arg(trimmed(q.value(0)), Money::fromVariant(q.value(1)).toString(),
                                                    trimmed(q.value(2)), trimmed(q.value(3)),
                                                    Money::fromVariant(q.value(4)).toString());
    q = fdm.Run(QStringLiteral("SELECT CusCode, cusje FROM Cus_Gz ORDER BY CusCode"));
    while (q.next()) all << trimmed(q.value(0)) + u' ' + Money::fromVariant(q.value(1)).toString();
    return all.join(u'\n');
}

// A bill's payments around its re-settle: the sheets it was handed over on, with their figures as
// a reprint reads them; what they hold of it by method (cents, the count card's uses as its rows
// write them); and what it did to cards and accounts, which the re-settle gives back.
struct ResettledSheets {
    // Has to be built before the re-settle: the payments, the sheets' figures and the amounts to
    // give back are all taken as they stand at this moment, and check compares them with what it
    // finds afterwards.
    ResettledSheets(TFdm& fdm, const QString& bill) : bill(bill)
    {
        QSqlQuery q = fdm.Run(QStringLiteral("SELECT fkmc, fkje, fkcode, Fkkhbh, jbbc FROM Fkmx WHERE fkZdh = ? ORDER BY Id"), {bill});
        while (q.next()) {
            const qint64 cents = Money::fromVariant(q.value(1)).cents();
            const QString code = trimmed(q.value(2)), member = trimmed(q.value(3)), sheet = trimmed(q.value(4));
            // A card payment took its amount off the card, so undoing it adds the amount: 50.00
            // paid by card is 5000 cents to give back.
            if (code == u"hyk" && !member.isEmpty()) undone[cardBalance(member)] += cents;
            // Rows of the count card hold uses where others hold money: 3 uses are read as 3.00,
            // that is 300 cents, and divided back to 3.
            if (code == u"ck" && !member.isEmpty()) undone[cardUses(member)] += cents / 100;
            // A star marks a payment still in the open shift. It has been counted in what is given
            // back above, but no sheet holds it, so it stays out of kept.
            if (sheet == u"*") continue;
            kept[trimmed(q.value(0))] += cents;
            if (!handedOver.contains(sheet)) handedOver << sheet;
        }
        // Here the sign is the other way round: a charge on account raised what the customer owes,
        // so giving it back lowers the account.
        q = fdm.Run(QStringLiteral("SELECT FKlsCode, FKlsgdje FROM Cus_FKls WHERE FKlszdh = ? AND FKlslx = ?"), {bill, u8("挂单")});
        while (q.next()) undone[account(trimmed(q.value(0)))] -= Money::fromVariant(q.value(1)).cents();
        // Every sheet is read once in full, with the payments of other bills on it, so a change to
        // any figure of it shows.
        for (const QString& number : handedOver) figures[number] = reprintedSheet(fdm, number);
    }

    // Each sheet reads as it was handed over; the open shift holds what the re-settle changed by
    // each method: what the bill is now paid less what the sheets hold.
    QStringList check(TFdm& fdm, const ResettleRequest& r) const
    {
        QStringList broken;
        for (const auto& [number, before] : figures)
            if (const QString after = reprintedSheet(fdm, number); after != before)
                broken << QStringLiteral("broken: a sheet handed over never changes (%1, bill %2 re-settled)\n    before %3\n    after  %4")
                              .arg(number, bill, before, after);
        // An example: a sheet holds 80.00 in cash, and the bill is now paid 50.00 in cash and
        // 30.00 by another method. Expected open are then -3000 cents of cash and 3000 of the
        // other method.
        std::map<QString, qint64> expected;
        expected[u8("现金")] += r.cash.cents();
        // Amounts are summed by the method's name, as the payment rows are, so slots with the same
        // name fall together.
        for (int slot = 0; slot < Tender::SlotCount; ++slot) expected[r.slotNames[slot]] += r.amounts[slot].cents();
        // A method found only on the sheets has no new payment to set against it and is expected
        // back in full, as a negative amount.
        for (const auto& [method, cents] : kept) expected[method] -= cents;
        std::map<QString, qint64> open;
        QSqlQuery q = fdm.Run(QStringLiteral("SELECT fkmc, fkje FROM Fkmx WHERE fkZdh = ? AND jbbc = ?"), {bill, QStringLiteral("*")});
        while (q.next()) open[trimmed(q.value(0))] += Money::fromVariant(q.value(1)).cents();
        QStringList differ;
        // Reading open[method] adds a zero for a method without open rows. That does not disturb
        // the next loop, which skips every method that is expected.
        for (const auto& [method, cents] : expected)
            if (open[method] != cents) differ << QStringLiteral("%1 open %2, changed %3").arg(method).arg(open[method]).arg(cents);
        // The other direction: an open amount by a method that is neither in the new payment nor
        // on a sheet. Rows that cancel out to zero are let pass.
        for (const auto& [method, cents] : open)
            if (!expected.count(method) && cents != 0) differ << QStringLiteral("%1 open %2, changed 0").arg(method).arg(cents);
        if (!differ.isEmpty())
            broken << QStringLiteral("broken: a re-settle leaves open only what it changed of the bill's payments, by method (%1)\n    %2")
                          .arg(bill, differ.join(QStringLiteral("\n    ")));
        return broken;
    }

    QString bill;
    QStringList handedOver;
    std::map<QString, QString> figures;
    std::map<QString, qint64> kept;
    std::map<QString, qint64> undone;
};

}  // namespace

// ---- checkout ----

BusyNight::StepOutcome BusyNight::checkout(Station& s)
{
    const QStringList mains = mainTags();
    // pick needs a list with at least one entry, so a step with no group to work on ends before it
    // draws.
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    // Half the time a guest who is owed money (he took refunds of others' lines), when there is one.
    const QStringList owed = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode AND (SELECT COALESCE(SUM(xfje), 0) "
                                                 "FROM TLbxf WHERE COALESCE(xmzs, 0) = 0 AND fth IN "
                                                 "(SELECT c.Deskcode FROM Sph c WHERE c.Deskzsp = Sph.Deskcode)) < 0"));
    // The second draw is made only when someone is owed money, so the course of the dice depends
    // on the state of the site as well as on the seed.
    QString group = !owed.isEmpty() && chance(50) ? pick(owed) : pick(mains);
    // Where a tag the back office stopped heads guests (it must not), half the time their checkout:
    // it must leave that tag stopped.
    const QStringList stoppedHeads = tags(QStringLiteral("Deskstatus = 4 AND Deskusing = ? AND Deskcode IN "
                                                         "(SELECT Deskzsp FROM Sph WHERE Deskzsp <> Deskcode)"),
                                          {u8("停用")});
    // This choice comes last and replaces the group drawn above, whether it was one owed money or
    // not.
    if (!stoppedHeads.isEmpty() && chance(50)) group = pick(stoppedHeads);
    const QString scheme = chance(30) ? QStringLiteral("S8") : QString();
    QString member;
    if (chance(35)) {
        const QStringList cards = members(QStringLiteral("hyfl = 'CZ'"));
        if (!cards.isEmpty()) member = pick(cards);
    }
    return settleBuilt(s, group, TFdm::ScratchTableName(s.op), member, scheme, false);
}

// With scheme S8, settleBuilt builds the bill twice and keeps the payments typed in between;
// without it the bill is built once. No member is passed, so no card's level can replace the
// scheme.
BusyNight::StepOutcome BusyNight::checkoutOverpaid(Station& s)
{
    // A non-cash amount above what is left, typed before or after the scheme is picked.
    const QStringList mains = mainTags();
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    const QString group = pick(mains);
    const QString scheme = chance(50) ? QStringLiteral("S8") : QString();
    return settleBuilt(s, group, TFdm::ScratchTableName(s.op), QString(), scheme, true);
}

// Builds the bill of a group, draws its payments and settles it in one step. A bill with neither
// lines nor deposit ends in a release of the tags instead. The member's level decides the scheme,
// and a level that has none leaves the bill without a scheme even when one was picked.
BusyNight::StepOutcome BusyNight::settleBuilt(Station& s, const QString& group, const QString& scratch,
                                              const QString& member, const QString& picked, bool overpaid)
{
    // A member's card brings his level's scheme in place of the one picked, as the checkout window does.
    const QString scheme =
        member.isEmpty() ? picked
                         : trimmed(s.fdm.Scalar(QStringLiteral("SELECT z.zkfsbm FROM hy h JOIN zkfs z ON z.zkfsbm = h.hydj "
                                                               "WHERE h.Id = ?"),
                                                {member}));
    // Overpaid with a scheme: the scheme is picked after the payments were typed.
    const bool reuseTender = overpaid && !scheme.isEmpty();
    // The model is given the final scheme at once, even when the bill is first built without it,
    // because it is held against the bill as settled.
    const GroupModel model = modelOf(s.fdm, group, scheme, member);
    BillRequest b;
    b.groupMainTag = group;
    b.schemeCode = reuseTender ? QString() : scheme;
    b.memberId = member;
    b.areaCode = Area;
    b.rounding = DueRounding::Read(s.fdm);
    if (!member.isEmpty()) {
        // The uses left on the card and those already made today go into the request, so they have
        // to be set before the bill is built.
        QSqlQuery card = s.fdm.Run(QStringLiteral("SELECT xfcs, DayUse FROM hy WHERE Id = ?"), {member});
        if (card.next()) {
            b.cardUsesLeft = card.value(0).toInt();
            b.cardUsesToday = card.value(1).toInt();
        }
    }
    CheckoutBill bill = BuildBill(s.fdm, b);
    Tender tender;
    tender.Reset(bill.balance);
    QStringList paid = drawTender(s, tender, member, true, overpaid);
    // Only the bill and its balance are renewed here; nothing is drawn again, so the payments
    // still fit the first balance and not the second.
    if (reuseTender) {
        // The scheme picked after the payments were typed: the bill is built again, the amounts stay.
        b.schemeCode = scheme;
        bill = BuildBill(s.fdm, b);
        // An example: against a balance of 100.00 a method was typed at 110.00. Should the scheme
        // bring the balance to 80.00, the amount typed is 30.00 above it instead of 10.00.
        tender.SetBalance(bill.balance);
        paid << QStringLiteral("scheme after payment");
    }
    // A bill with no lines but a deposit still has money to return or account for, so it goes on
    // to the settle. The release sets no demand on its outcome: a refusal is only written to the
    // log.
    if (bill.lines.isEmpty() && bill.deposit.isZero()) {
        const SettleResult r = Settle(s.fdm).ReleaseTagsOnly(group, {}, chance(50), QString(), nullptr, bill.billedTags);
        return {QStringLiteral("release-only checkout of %1 -> %2").arg(group, said(r.ok, r.message)), {group}};
    }
    SettleRequest r;
    r.bill = bill;
    r.groupMainTag = r.checkoutTag = group;
    r.scratchTableName = scratch;
    r.memberId = member;
    if (!member.isEmpty()) r.memberName = u8("张三");
    // The customer is named only when something was put on account; otherwise the request carries
    // no account customer.
    if (!tender.SlotAmount(Tender::OnAccount).isZero()) {
        r.accountCustomerCode = Customer;
        r.accountCustomerName = u8("协议单位");
    }
    payAsTendered(s.fdm, tender, r);
    r.countCardUses = bill.countCardUses;
    r.operatorCode = s.op;
    r.stationCode = s.code;
    r.dirtyRooms = chance(50);
    r.pointsEnabled = !member.isEmpty();
    r.moneyPerPoint = 10;
    // In one settle out of ten a tag of the group is named as held, so that the settle also meets
    // a request that treats one tag apart from the rest.
    if (chance(10)) {
        const QStringList members = InUseGroupMembers(s.fdm, Area, group);
        if (!members.isEmpty()) r.heldTags << pick(members);
    }
    const SettleResult out = Settle(s.fdm).Run(r);
    if (out.ok) tendered(out.billNumber, tenderedTotal(r));
    if (bill.countCardUses != 0) paid << QStringLiteral("count card %1 uses").arg(bill.countCardUses);
    // The last entry is the demand that this settle passes: a refusal counts as a broken
    // expectation, because nothing happened on the site between building the bill and settling it.
    StepOutcome outcome{QStringLiteral("settle %1 (%2 lines, due %3, deposit %4, balance %5%6%7; cash %8%9) -> %10 %11")
                .arg(group)
                .arg(bill.lines.size())
                .arg(bill.receivable.toString(), bill.deposit.toString(), bill.balance.toString(),
                     scheme.isEmpty() ? QString() : QStringLiteral(" scheme ") + scheme,
                     member.isEmpty() ? QString() : QStringLiteral(" member ") + member,
                     r.cash.toString(), paid.isEmpty() ? QString() : QStringLiteral(", ") + paid.join(QStringLiteral(", ")), said(out.ok, out.message),
                     out.billNumber),
                        {group},
                        QStringLiteral("a settle of a bill just built with a well-formed tender")};
    if (out.ok) outcome.broken << checkBill(s.fdm, out.billNumber, model, r);
    // The card pays its amount and its uses, the customer is charged what goes on his account.
    if (!member.isEmpty()) {
        // The moves are set down even for a refused settle, as checkBalances applies them only
        // after an accepted one. A card paying 50.00 and 2 uses gives -5000 and -2.
        outcome.moves[cardBalance(member)] -= r.amounts[Tender::MemberCard].cents();
        outcome.moves[cardUses(member)] -= r.countCardUses;
    }
    // With nothing on account this notes a move of zero, which leaves the model as it was.
    outcome.moves[account(Customer)] += r.amounts[Tender::OnAccount].cents();
    return outcome;
}

// Each payment is drawn from what the ones before it left, so the order of the blocks matters.
// With a balance of 100.00, a card paying 50.00 leaves 50.00, of which one quarter on account is
// 12.50, and the next method starts from 37.50.
QStringList BusyNight::drawTender(Station& s, Tender& tender, const QString& member, bool onAccount, bool overpaid)
{
    QStringList paid;
    const Money balance = tender.Balance();
    // Nothing is typed when the guest owes nothing or is owed money, not even for an overpaid
    // checkout.
    if (balance <= Money()) return paid;
    if (!member.isEmpty() && chance(50)) {
        // What the card holds at most: a card short of the amount is refused at the settle.
        const Money held = Money::fromVariant(s.fdm.Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {member}));
        // An example: of a balance of 80.00, three quarters are 60.00, but a card holding 45.00
        // pays 45.00. An empty card gives zero and its slot stays unused.
        const Money card = std::min(balance.scaled(between(1, 4), 4), held);
        if (card > Money()) {
            tender.SetSlot(Tender::MemberCard, card);
            paid << QStringLiteral("card");
        }
    }
    // At most three quarters of the rest go on account, so something is left for the methods after
    // it.
    if (const Money rest = balance - tender.NonCashTotal(); onAccount && rest > Money() && chance(30)) {
        tender.SetSlot(Tender::OnAccount, rest.scaled(between(1, 3), 4));
        paid << QStringLiteral("on-account");
    }
    // The site's other methods sit in the six slots after them, each as likely as the other.
    QList<int> others;
    for (int slot = Tender::Other1; slot < Tender::SlotCount; ++slot) others << slot;
    if (const Money rest = balance - tender.NonCashTotal(); rest > Money() && chance(20)) {
        // The slot is taken out of the list, so the pick further down cannot land on it and
        // replace the part set here.
        const int slot = others.takeAt(between(0, int(others.size()) - 1));
        tender.SetSlot(slot, rest.scaled(between(1, 3), 4));
        paid << QStringLiteral("slot %1 part").arg(slot);
    }
    if (overpaid || chance(25)) {
        // Another method for what is left, or (overpaid) above it: the guest pays by it.
        const Money rest = balance - tender.NonCashTotal();
        // What is left counts as zero once it is covered. With 20.00 left, an ordinary payment is
        // 20.00 and an overpaid one with 5 yuan drawn is 25.00; with nothing left, only the
        // overpaid one has an amount to set.
        const Money amount = (rest > Money() ? rest : Money()) + (overpaid ? Money::fromYuan(between(1, 20)) : Money());
        const int slot = pick(others);
        if (amount > Money()) {
            tender.SetSlot(slot, amount);
            paid << QStringLiteral("slot %1 %2").arg(slot).arg(amount.toString());
        }
    }
    if (chance(40)) {
        // Up to 50 whole yuan are added to the cash the tender already shows, as when a guest
        // hands over a larger note. A draw of 0 is the exact amount.
        const Money handed = tender.Cash() + Money::fromYuan(between(0, 50));
        tender.SetCash(handed);
        paid << QStringLiteral("cash handed %1").arg(handed.toString());
    }
    return paid;
}

void BusyNight::payAsTendered(TFdm& fdm, const Tender& tender, BillPayments& r)
{
    // The cash kept is passed on, not the amount handed over, which drawTender may have raised
    // above what is due.
    r.cash = tender.CashKept();
    const PaymentMethodNames names = ReadPaymentMethodNames(fdm);
    // Amounts and names share the slot's index; whoever reads the request, as the check of the
    // sheets does, pairs them by it. Unused slots are written too, with a zero amount.
    for (int slot = 0; slot < Tender::SlotCount; ++slot) {
        r.amounts[slot] = tender.SlotAmount(slot);
        r.slotNames[slot] = PaymentSlotName(names, slot);
    }
    r.countCardMethod = names.countCard;
}

// Builds the bill and the model of its group now and keeps both in m_pending, for finishCheckout
// to settle in a later step after others may have changed the group.
BusyNight::StepOutcome BusyNight::openCheckout(Station& s)
{
    // The checkout window opened and left open while the night goes on.
    const QStringList mains = mainTags();
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    auto pending = std::make_shared<PendingCheckout>();
    pending->group = pick(mains);
    // The scratch table is named after the station and kept with the window, apart from the
    // operator's table that the immediate checkouts use in the meantime.
    pending->scratch = QStringLiteral("LsPending") + s.name;
    BillRequest b;
    b.groupMainTag = pending->group;
    b.areaCode = Area;
    b.rounding = DueRounding::Read(s.fdm);
    pending->model = modelOf(s.fdm, pending->group);
    pending->bill = BuildBill(s.fdm, b);
    // A station has one window at a time: opening another replaces the earlier one, which is then
    // never settled.
    m_pending[s.name] = pending;
    // Set by hand, because no service answers here whose result would pass through said.
    m_result = Result::Accepted;
    return {QStringLiteral("checkout window on %1 opened (%2 lines, balance %3)")
                .arg(pending->group)
                .arg(pending->bill.lines.size())
                .arg(pending->bill.balance.toString())};
}

// Settles the bill exactly as it was built when the window opened and demands one of two outcomes:
// refusal when the group has changed since, success when it has not.
BusyNight::StepOutcome BusyNight::finishCheckout(Station& s)
{
    const auto it = m_pending.find(s.name);
    if (it == m_pending.end()) return {QStringLiteral("no checkout window open")};
    // The copied pointer keeps the window alive after it is erased from the map; the bill below is
    // a reference into it.
    const std::shared_ptr<PendingCheckout> p = it->second;
    // Erased before the attempt, so a window is tried once, whether the settle passes or not.
    m_pending.erase(it);
    const CheckoutBill& bill = p->bill;
    // A group released, issued again or joined, or whose lines or deposits changed, since the
    // window opened is no longer the one billed; one that stands as it was is settled. (A release
    // of a group already released, with nothing billed, frees nothing more and may pass.)
    const GroupModel now = modelOf(s.fdm, p->group);
    const bool billedNothing = bill.lines.isEmpty() && bill.deposit.isZero();
    // Two things count as a change: other rows than were billed, or the same rows on a group no
    // longer in use. The second does not apply when nothing was billed, so a released group with a
    // deposit on its bill must be refused while one with an empty bill may pass.
    const bool changed = !now.sameRows(p->model) || (!now.inUse && !billedNothing);
    const QString mustBeRefused =
        changed ? QStringLiteral("a checkout of a group whose tags, lines or deposits changed since it was billed "
                                 "(billed: %1; now: %2)")
                      .arg((p->model.tags + p->model.lines + p->model.deposits).join(u','),
                           (now.tags + now.lines + now.deposits).join(u','))
                : QString();
    // Filled exactly when mustBeRefused is empty, so every attempt is held to one of the two.
    const QString mustSucceed = changed ? QString() : QStringLiteral("a checkout of a group as it was billed, paid in cash");
    if (bill.lines.isEmpty() && bill.deposit.isZero()) {
        const SettleResult r = Settle(s.fdm).ReleaseTagsOnly(p->group, {}, false, QString(), nullptr, bill.billedTags);
        StepOutcome out{QStringLiteral("release-only from the window left open on %1 -> %2").arg(p->group, said(r.ok, r.message)),
                        {p->group}};
        out.mustBeRefused = mustBeRefused;
        out.mustSucceed = mustSucceed;
        return out;
    }
    SettleRequest r;
    // The old bill is passed on purpose: building it anew would hide the changes that the settle
    // has to notice.
    r.bill = bill;
    r.groupMainTag = r.checkoutTag = p->group;
    r.scratchTableName = p->scratch;
    Tender tender;
    // No payment is drawn here, so the tender stays as it is set up for the balance: all cash.
    tender.Reset(bill.balance);
    payAsTendered(s.fdm, tender, r);
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const SettleResult out = Settle(s.fdm).Run(r);
    if (out.ok) tendered(out.billNumber, tenderedTotal(r));
    StepOutcome outcome{QStringLiteral("settle from the window left open on %1 (balance %2, deposit %3) -> %4 %5")
                            .arg(p->group, bill.balance.toString(), bill.deposit.toString(), said(out.ok, out.message),
                                 out.billNumber),
                        {p->group}};
    outcome.mustBeRefused = mustBeRefused;
    outcome.mustSucceed = mustSucceed;
    if (out.ok) outcome.broken << checkBill(s.fdm, out.billNumber, p->model, r);
    return outcome;
}

BusyNight::StepOutcome BusyNight::releaseEmpty(Station& s)
{
    // Half the time a group with nothing open on its tags: the release that frees it.
    const QString ofGroup = QStringLiteral("SELECT c.Deskcode FROM Sph c WHERE c.Deskzsp = Sph.Deskcode");
    // arg fills all three places marked %1 with the group's tags, so neither open lines, deposits
    // nor rows of TBFXf may hang on any tag of the group, not just on its main tag.
    const QStringList mains = chance(50) ? tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode AND NOT EXISTS "
                                                               "(SELECT 1 FROM TLbxf WHERE fth IN (%1)) AND NOT EXISTS "
                                                               "(SELECT 1 FROM BFYfk WHERE Yfk_Sph IN (%1)) AND NOT EXISTS "
                                                               "(SELECT 1 FROM TBFXf WHERE Bfsph IN (%1))")
                                                    .arg(ofGroup))
                                         : mainTags();
    // The other half of the draws takes any group, so the release is also tried on groups that
    // still have something open. Neither outcome is demanded.
    if (mains.isEmpty()) return {QStringLiteral("no group")};
    const QString group = pick(mains);
    const GroupReleaseResult r = FreeEmptyTagGroup(s.fdm, TFdm::ScratchTableName(s.op), group);
    return {QStringLiteral("free empty group %1 -> %2").arg(group, said(r.ok, r.message)), {group}};
}

// Adds one line to the operator's basket and, seven times in ten, settles the basket. The payment
// is a single method for the whole amount.
BusyNight::StepOutcome BusyNight::takeout(Station& s)
{
    const BookingContext desk{s.op, Area, false};
    static const QStringList items{"YL01", "YL02", "MP03"};
    const BookingResult added = AddToTakeoutBasket(s.fdm, desk, pick(items), QString::number(between(1, 3)));
    if (!added.ok) return {QStringLiteral("take-out booking -> %1").arg(said(false, added.message))};
    // The line stays in the basket, so a later settle can cover more than one.
    if (chance(30)) return {QStringLiteral("take-out basket grows")};
    const QString scratch = TFdm::ScratchTableName(s.op);
    const TakeoutBill bill = OpenTakeoutBill(s.fdm, s.op, DueRounding::Read(s.fdm));
    TakeoutSettleRequest r;
    r.bill = bill;
    r.scratchTableName = scratch;
    // Every method the take-out offers, and now and then one that moves a balance: the member
    // card, the count card or on account, which it must refuse.
    QStringList moving{u8("挂账")};
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE hyk = 1 OR ck = 1"));
    while (q.next()) moving << trimmed(q.value(0));
    const bool movesABalance = chance(10);
    // One draw in ten takes a method that moves a balance. Of the rest, six in ten pay cash and
    // the others use an offered method that moves none, which makes about 54, 36 and 10 in a
    // hundred.
    r.method = movesABalance ? pick(moving) : chance(60) ? TakeoutCashMethod.toString() : pick(PaymentMethodBook::Read(s.fdm).OfferedNames(PaymentMove::Nothing));
    // Only cash may be more than the amount due, by up to 20 yuan; any other method pays it
    // exactly.
    r.payment = r.method == TakeoutCashMethod ? bill.due + Money::fromYuan(between(0, 20)) : bill.due;
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const QString balancesBefore = memberAndCustomerBalances(s.fdm);
    const TakeoutSettleResult out = SettleTakeout(s.fdm, r);
    if (out.ok) tendered(out.billNumber, out.received);
    StepOutcome outcome{QStringLiteral("take-out settle due %1 paid %2 %3 -> %4 %5")
                            .arg(bill.due.toString(), r.payment.toString(), r.method, said(out.ok, out.message), out.billNumber)};
    if (movesABalance) outcome.mustBeRefused = QStringLiteral("a take-out paid by %1").arg(r.method);
    // Compared after a refused settle as well, since a refusal must not leave a balance moved
    // either.
    if (memberAndCustomerBalances(s.fdm) != balancesBefore)
        outcome.broken << QStringLiteral("broken: a take-out moved a member's or a customer's balance");
    return outcome;
}

// ---- settled bills ----

BusyNight::StepOutcome BusyNight::modifyBill(Station& s)
{
    // Half the time a bill an earlier shift settled and handed over, when there is one.
    const bool earlierShift = chance(50);
    // A payment row whose mark is not the star has been handed over, so this finds bills with at
    // least one payment on a sheet. Take-out bills are left out by their tag.
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Zdh FROM Jzzd WHERE zdfth <> ? AND EXISTS (SELECT 1 FROM Fkmx WHERE "
                                           "fkZdh = Zdh AND jbbc <> ?) ORDER BY Zdh"),
                            {TakeoutTag.toString(), QStringLiteral("*")});
    QStringList bills;
    while (q.next()) bills << trimmed(q.value(0));
    // Also reached when no bill has been handed over yet; the list is then drawn from every bill
    // but the take-outs.
    if (bills.isEmpty() || !earlierShift) {
        q = s.fdm.Run(QStringLiteral("SELECT Zdh FROM Jzzd WHERE zdfth <> ? ORDER BY Zdh"), {TakeoutTag.toString()});
        bills.clear();
        while (q.next()) bills << trimmed(q.value(0));
    }
    if (bills.isEmpty()) return {QStringLiteral("no bill")};
    const QString number = pick(bills);
    const QString scratch = QStringLiteral("LsEdit") + s.name;
    const std::optional<BillUnderEdit> loaded = LoadBillForEdit(s.fdm, number, scratch);
    if (!loaded) return {QStringLiteral("bill %1 gone").arg(number)};
    QStringList keys;
    q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM %1 ORDER BY Pkid").arg(scratch));
    while (q.next()) keys << trimmed(q.value(0));
    QStringList done;
    // Three kinds of change, equally likely. One that the lines do not allow, such as a step
    // without any line or a delete that would take the only one, falls through to adding an item.
    const int how = between(0, 2);
    if (how == 0 && !keys.isEmpty()) {
        // Half the time a line refunded on the same bill, stepped down toward what was refunded of it.
        QStringList refunded;
        // A refund's key is its line's key with a T at the end: 120 counts as refunded when 120T
        // is there as well.
        for (const QString& key : keys)
            if (!key.contains(u'T') && keys.contains(key + u'T')) refunded << key;
        const bool ofRefunded = !refunded.isEmpty() && chance(50);
        const QString key = pick(ofRefunded ? refunded : keys);
        // A refunded line is always stepped down; any other goes up or down with equal chance.
        const int by = !ofRefunded && chance(50) ? 1 : -1;
        // A refused change does not end the step. It is noted in the text, and the bill is
        // re-settled with its lines as they stand.
        const EditedLineChange change = StepEditedLine(s.fdm, *loaded, scratch, key, by);
        done << QStringLiteral("%1 %2%3").arg(by > 0 ? QStringLiteral("+") : QStringLiteral("-"), key, refusedBy(change));
    } else if (how == 1 && keys.size() > 1) {
        const QString key = pick(keys);
        const EditedLineChange change = DeleteEditedLine(s.fdm, *loaded, scratch, key);
        done << QStringLiteral("delete %1%2").arg(key, refusedBy(change));
    } else {
        EditAddedItem item;
        item.itemCode = QStringLiteral("YL01");
        item.priceText = QStringLiteral("6.00");
        item.quantityText = QStringLiteral("1");
        const EditAddResult added = AddEditedLine(s.fdm, *loaded, scratch, s.op, item);
        done << QStringLiteral("add YL01 %1").arg(added.ok() ? added.lineId : added.message);
    }
    EditFigureRequest f;
    f.scratchTableName = scratch;
    f.deposit = loaded->deposit;
    f.rounding = DueRounding::Read(s.fdm);
    // Recalculated from the scratch table, so it has to follow the change of lines above.
    const CheckoutBill figures = RecalcEditedBill(s.fdm, f);
    ResettleRequest r;
    r.loaded = *loaded;
    r.bill = figures;
    r.scratchTableName = scratch;
    Tender tender;
    tender.Reset(figures.balance);
    // Paid again without a member and, as the modification offers it, not on account.
    const QStringList paid = drawTender(s, tender, QString(), false, false);
    payAsTendered(s.fdm, tender, r);
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const GroupModel model = editedModelOf(s.fdm, number, scratch);
    // Built right before the re-settle, while the bill's old payments are still there to be read.
    const ResettledSheets sheets(s.fdm, number);
    const ResettleResult out = Resettle(s.fdm, r);
    if (out.ok) tendered(number, tenderedTotal(r));
    StepOutcome outcome{QStringLiteral("modify bill %1%2%3: %4, balance %5%6 -> %7")
                            .arg(number, sheets.handedOver.isEmpty() ? QString() : QStringLiteral(" of sheet ") + sheets.handedOver.join(u','),
                                 loaded->deposit.isZero() ? QString() : QStringLiteral(" (deposit %1)").arg(loaded->deposit.toString()),
                                 done.join(u','), figures.balance.toString(),
                                 paid.isEmpty() ? QString() : QStringLiteral(", ") + paid.join(QStringLiteral(", ")),
                                 said(out.ok, out.message)),
                        {},
                        QStringLiteral("a re-settle of a bill just loaded, paid as tendered")};
    if (out.ok) outcome.broken << checkBill(s.fdm, number, model, r);
    if (out.ok) outcome.broken << sheets.check(s.fdm, r);
    // The new payment uses neither a card nor an account, so what the old one took is the whole
    // move: a bill first paid with 50.00 from a card gives that card 5000 cents.
    if (out.ok) outcome.moves = sheets.undone;
    return outcome;
}

// Hands over the operator's current period as the service itself states it, and requires that to
// pass. The printed sheet is then checked over the same start and end.
BusyNight::StepOutcome BusyNight::handover(Station& s)
{
    ShiftHandover shift(s.fdm, s.op, Area);
    const ShiftPeriod period = shift.Period();
    // The date comes from the night's own clock, which runs apart from the machine's.
    const HandoverOutcome out = shift.HandOver(period.start, period.end, m_now.date());
    m_handedOver = out.number;
    StepOutcome outcome{QStringLiteral("handover %1 -> %2 %3").arg(s.op, said(out.ok, out.error), out.number),
                        {},
                        QStringLiteral("a handover of the operator's period")};
    if (out.ok) outcome.broken << checkSheet(s, out.number, period.start, period.end);
    return outcome;
}
