/*
 * Plays single steps of a simulated night against the real application code and its database. A
 * step draws its input at random, calls the function it exercises, and returns a StepOutcome: a
 * log text, the amounts the step should move by account, and, where the input decides it, that the
 * call must succeed or must be refused. What a result is judged by is read before the call,
 * because the call itself changes those rows. The tag steps share m_stopped: tagStop fills and
 * empties it on accepted changes, nowAndThenStopped draws from it, and checkStillStopped compares
 * it with the tag table.
 */
#include "BusyNightSteps.h"
#include "login/OperatorRights.h"
#include "customers/AgreementCustomerBook.h"
#include "members/MemberIssue.h"
#include "members/MemberTopUp.h"
#include "members/MemberWithdrawal.h"
#include "rooms/RoomBookings.h"
#include "takeout/TakeoutSales.h"
#include "tags/TagService.h"
#include "tags/TagIssueDialogs.h"
#include "tags/TagRows.h"
#include "booking/TagIssue.h"
#include "data/Fdm.h"
#include <QSqlQuery>

// The busy night's member cards, room bookings, agreement customers, take-out deletes and the back office's tag stops.

using namespace night;

// ---- members ----

BusyNight::StepOutcome BusyNight::topUp(Station& s)
{
    TopUpRequest r;
    r.memberId = Member;
    r.entry.paid = Money::fromYuan(between(1, 5) * 100);
    // The card is credited what was paid plus a bonus of 0, 10 or 20 yuan, so paid 300 with a
    // bonus of 20 credits 320.
    r.entry.credited = r.entry.paid + Money::fromYuan(between(0, 2) * 10);
    const bool pastCap = chance(5);
    // One top-up in twenty or so replaces both amounts, so that neither the paid nor the credited
    // side stays within the limit.
    if (pastCap) r.entry.paid = r.entry.credited = Money::fromString(PastCap);
    r.paymentMethod = u8("现金");
    r.operatorCode = s.op;
    r.stationCode = s.code;
    const TopUpResult out = TopUp(s.fdm, r);
    StepOutcome outcome{QStringLiteral("top up %1 credited %2 -> %3")
                            .arg(r.entry.paid.toString(), r.entry.credited.toString(), said(out.ok, out.message))};
    // The card's balance moves by the credited amount, not the paid one. It is noted without
    // looking at out.ok.
    outcome.moves[cardBalance(Member)] = r.entry.credited.cents();
    if (pastCap) {
        outcome.mustBeRefused = QStringLiteral("a top-up past what a site takes");
        // A refusal for another reason does not count: the message must be the one about the
        // amount paid, or the step is reported as broken.
        if (out.message != u8("实收金额有误！")) outcome.broken << refusedByTheCap(out.message);
    }
    return outcome;
}

// Takes 1 to 300 yuan off the card. The entry check runs first against the balance just read, and
// an amount it refuses ends the step before Withdraw is called, with no move noted.
BusyNight::StepOutcome BusyNight::withdrawal(Station& s)
{
    const Money balance = Money::fromVariant(s.fdm.Scalar(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {Member}));
    const WithdrawalCheck check = CheckWithdrawalAmount(Money::fromYuan(between(1, 300)).toString(), balance);
    if (!check.ok()) return {QStringLiteral("withdrawal refused at entry \"%1\"").arg(check.refusal)};
    const WithdrawalResult out = Withdraw(s.fdm, {Member, check.amount, s.op, s.code});
    StepOutcome outcome{QStringLiteral("withdraw %1 of %2 -> %3").arg(check.amount.toString(), balance.toString(),
                                                                     said(out.ok, out.message))};
    // Negative because the money leaves the card: a withdrawal of 120 yuan is a move of -12000
    // cents.
    outcome.moves[cardBalance(Member)] = -check.amount.cents();
    return outcome;
}

// Ids of the usable cards that meet a further SQL condition, which is pasted into the statement as
// text. They are read through m_a's connection, whichever station is playing the step. The fixed
// order lets the same random draw pick the same card again.
QStringList BusyNight::members(const QString& where)
{
    QSqlQuery q = m_a.fdm.Run(
        QStringLiteral("SELECT Id FROM hy WHERE Status = 'KY' AND hybh <> 'NOCARD' AND %1 ORDER BY Id").arg(where));
    QStringList out;
    while (q.next()) out << trimmed(q.value(0));
    return out;
}

// Issues a stored-value card or a count card, with or without a first top-up. The two kinds differ
// in what they may hold: a count card gets uses and a balance of 0, a stored-value card gets money
// and no uses. The entry is built to match, except for the deliberately wrong ones.
BusyNight::StepOutcome BusyNight::memberIssue(Station& s)
{
    MemberEntry e;
    // Only 900 numbers exist, so a long night will draw some of them again; the lookup before the
    // issue allows for that.
    e.cardNumber = QStringLiteral("M%1").arg(between(100, 999));
    e.name = u8("会员") + e.cardNumber;
    e.gradeCode = QStringLiteral("V1");
    e.statusText = u8("可用");
    const bool countCard = chance(40);
    e.kindText = countCard ? u8("浴资卡") : u8("储值卡");
    e.balance = countCard ? QStringLiteral("0") : QString::number(between(0, 5) * 100);
    e.points = QString::number(between(0, 100));
    e.uses = countCard ? between(0, 10) : 0;
    e.earnsPoints = chance(50);
    if (chance(50)) {
        e.quickTopUp = true;
        e.paid = QString::number(between(1, 5) * 100);
        e.gift = countCard ? QStringLiteral("0") : QString::number(between(0, 5) * 10);
        e.topUpUses = countCard ? between(1, 10) : 0;
        e.paymentMethod = u8("现金");
    }
    QString wrong;
    // The wrong value depends on the kind: negative points for a count card, a balance past the
    // cap for a stored-value card. The text in wrong later becomes the outcome's mustBeRefused,
    // and an empty one means the entry is a proper one.
    if (chance(5)) {
        if (countCard) e.points = QStringLiteral("-%1").arg(between(1, 50));
        else e.balance = PastCap;
        wrong = countCard ? QStringLiteral("an issue with negative opening points")
                          : QStringLiteral("an issue with an opening balance past what a site takes");
    }
    // Must be looked up before the issue, since afterwards the new card itself would be found
    // under this number.
    const bool taken = s.fdm.Scalar(QStringLiteral("SELECT 1 FROM hy WHERE hybh = ?"), {e.cardNumber}).isValid();
    const MemberSaveResult r = IssueMember(s.fdm, e, s.op, s.code);
    // Success is demanded only for a free number with a proper entry. A taken number with a proper
    // entry demands nothing either way, while a wrong entry must be refused whether or not the
    // number is free.
    StepOutcome out{QStringLiteral("issue %1 card %2 balance %3 uses %4 points %5%6 -> %7 %8")
                        .arg(e.kindText, e.cardNumber, e.balance)
                        .arg(e.uses)
                        .arg(e.points,
                             e.quickTopUp ? QStringLiteral(" top-up %1 + %2, %3 uses").arg(e.paid, e.gift).arg(e.topUpUses)
                                          : QString(),
                             said(r.ok, r.message), r.memberId),
                    {},
                    taken || !wrong.isEmpty() ? QString() : QStringLiteral("an issue of a card whose number is free"),
                    wrong};
    if (!wrong.isEmpty() && !countCard && r.message != u8("卡内余额不是一个合法的数字！"))
        out.broken << refusedByTheCap(r.message);
    // A new card holds its opening balance and uses and its first top-up: money on a stored-value
    // card only.
    const auto cents = [](const QString& amount) { return Money::fromString(amount).cents(); };
    const bool toppedUp = e.quickTopUp;
    // A stored-value card opened with 300 and topped up with 200 plus a gift of 20 moves by 52000
    // cents. A count card moves by 0 even when its top-up was paid for, because that payment buys
    // uses.
    out.moves[cardBalance(r.memberId)] = countCard ? 0 : cents(e.balance) + (toppedUp ? cents(e.paid) + cents(e.gift) : 0);
    // Five opening uses and a top-up of three make a move of 8.
    out.moves[cardUses(r.memberId)] = e.uses + (toppedUp ? e.topUpUses : 0);
    return out;
}

// Settles a random group with a random count card that still has uses. The settle and its outcome
// come from settleBuilt.
BusyNight::StepOutcome BusyNight::countCard(Station& s)
{
    // A guest pays his bath by the uses on his card.
    const QStringList mains = mainTags();
    const QStringList cards = members(QStringLiteral("hyfl = 'YZ' AND xfcs > 0"));
    if (mains.isEmpty() || cards.isEmpty()) return {QStringLiteral("no group or no count card")};
    return settleBuilt(s, pick(mains), TFdm::ScratchTableName(s.op), pick(cards), QString(), false);
}

// Makes a new booking, or deletes, cancels or marks as arrived an open one. With no open booking
// it has to make one; otherwise the odds are even.
BusyNight::StepOutcome BusyNight::roomBooking(Station& s)
{
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT YDid FROM BFYD WHERE YDStatus = 0 ORDER BY YDid"));
    QStringList bookings;
    while (q.next()) bookings << trimmed(q.value(0));
    if (bookings.isEmpty() || chance(50)) {
        BookingInput in;
        in.mobile = QStringLiteral("1390000%1").arg(between(1000, 9999));
        in.name = u8("预订客人");
        in.method = u8("电话");
        // Arrival lies 1 to 48 hours ahead, counted from the database server's clock and not the
        // local one.
        in.arrival = s.fdm.ServerNow().addSecs(3600 * between(1, 48));
        in.warnMinutes = 30;
        QList<QPair<QString, QString>> free = BookableRooms(s.fdm, QString());
        // Books one or two rooms. takeAt removes the drawn room from the list, so a booking cannot
        // name the same room twice, and the loop ends early when the list runs out.
        for (int n = between(1, 2); n > 0 && !free.isEmpty(); --n)
            in.rooms << free.takeAt(int(m_rng.bounded(quint32(free.size())))).first;
        if (in.rooms.isEmpty()) return {QStringLiteral("no bookable room")};
        const RoomBookingResult r = SaveBooking(s.fdm, s.op, in);
        return {QStringLiteral("book rooms %1 -> %2 %3").arg(in.rooms.join(u','), said(r.ok, r.message), r.id),
                {},
                QStringLiteral("a booking of free rooms")};
    }
    const QString id = pick(bookings);
    static const BookingAction actions[] = {BookingAction::Delete, BookingAction::Cancel, BookingAction::Arrive};
    static const char* names[] = {"delete", "cancel", "arrival of"};
    // Indexes both arrays above, so their entries must stay in the same order for the log to name
    // the action that was applied.
    const int how = between(0, 2);
    const RoomBookingResult r = ApplyBookingAction(s.fdm, s.op, id, actions[how]);
    // No expectation is attached here: the action may be accepted or refused.
    return {QStringLiteral("%1 booking %2 -> %3").arg(QLatin1String(names[how]), id, said(r.ok, r.message))};
}

// Pays a quarter, a half, three quarters or all of what the agreement customer owes; of 200 yuan,
// a draw of 3 pays 150. If nothing is owed, it pays 0 to 50 yuan instead. The payment must succeed
// in either case, even one of zero.
BusyNight::StepOutcome BusyNight::agreementPayment(Station& s)
{
    const Money owed = Money::fromVariant(s.fdm.Scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = ?"), {Customer}));
    AgreementPayment p;
    p.customerCode = Customer;
    p.customerName = u8("协议单位");
    p.settled = owed > Money() ? owed.scaled(between(1, 4), 4) : Money::fromYuan(between(0, 50));
    p.received = p.settled;
    p.operatorCode = s.op;
    const AgreementOutcome r = PayOnAccount(s.fdm, p);
    StepOutcome out{QStringLiteral("customer %1 pays %2 of %3 -> %4 %5")
                        .arg(Customer, p.settled.toString(), owed.toString(), said(r.ok, r.message), r.number),
                    {},
                    QStringLiteral("a payment on account")};
    // A payment lowers what the customer owes, hence the minus sign: 150 yuan paid is a move of
    // -15000 cents.
    out.moves[account(Customer)] = -p.settled.cents();
    return out;
}

BusyNight::StepOutcome BusyNight::takeoutDelete(Station& s)
{
    const QList<ConsumptionLine> basket = ReadTakeoutBasket(s.fdm, s.op);
    if (basket.isEmpty()) return {QStringLiteral("empty basket")};
    const QString line = pick(basket).Pkid.trimmed();
    // Remembered before the delete is tried, so it is set even if the delete is refused.
    m_deletedTakeoutLine = line;
    const BookingResult r = DeleteTakeoutLine(s.fdm, {s.op, Area, false}, line);
    return {QStringLiteral("take-out line %1 deleted -> %2").arg(line, said(r.ok, r.message)),
            {},
            QStringLiteral("a delete of a line in the operator's own basket")};
}

// ---- the back office ----

// The back office's tag editor stops a tag, or restarts one it stopped: the tag as it stands with
// its stop box changed, now and then with a shoe-slip printer for the whole kind. Now and then it
// is a tag a cashier's deposit window still shows, one in use, or the main tag of a group.
BusyNight::StepOutcome BusyNight::tagStop(Station& s)
{
    const QString stoppedWhere = QStringLiteral("Deskstatus = 4 AND Deskusing = ?");
    const QStringList stopped = tags(stoppedWhere, {u8("停用")});
    QStringList candidates;
    // At most a few stopped at once, so the tills keep theirs.
    const bool restart = !stopped.isEmpty() && (stopped.size() >= 3 || chance(50));
    if (restart) {
        candidates = stopped;
    } else if (chance(10)) {
        // Tags in use that are their own main tag and that at least one other tag names as its
        // main tag.
        const QStringList heads = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode AND Deskcode IN "
                                                      "(SELECT Deskzsp FROM Sph WHERE Deskzsp <> Deskcode)"));
        // About one stop in ten aims at a tag whose state must not change: a group's main tag or
        // one in use.
        candidates = !heads.isEmpty() && chance(50) ? heads : inUseTags();
    } else {
        candidates = freeTags();
        QStringList shown;
        // Free tags that a station's deposit window still holds. A tag shown at two stations is
        // listed twice and so is twice as likely to be picked.
        for (const auto& [station, window] : m_depositWindow)
            if (candidates.contains(window.first)) shown << window.first;
        if (!shown.isEmpty() && chance(60)) candidates = shown;
    }
    if (candidates.isEmpty()) return {QStringLiteral("no tag to stop or restart")};
    const QString code = pick(candidates);
    // Change takes a whole tag record, so the present values are read first and handed back,
    // leaving the stop box and now and then the printer as the only differences.
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT DeskCard, Deskkind, DeskDepart, DeskPrint, DeskFee, Deskyj, Deskkey, Deskrs, "
                                           "spgyf, Deskstatus, Deskusing FROM Sph WHERE Deskcode = ?"),
                            {code});
    if (!q.next()) return {QStringLiteral("tag %1 gone").arg(code)};
    TagRecord tag;
    tag.Code = code;
    tag.Card = trimmed(q.value(0));
    tag.Kind = trimmed(q.value(1));
    tag.Area = trimmed(q.value(2));
    tag.Printer = chance(30) ? QStringLiteral("P%1").arg(between(1, 3)) : trimmed(q.value(3));
    tag.PrinterToKind = chance(50);
    tag.MinimumCharge = q.value(4).toInt() != 0;
    tag.DepositWarning = q.value(5).toInt() != 0;
    tag.TeamMain = q.value(6).toInt() != 0;
    tag.CountsHead = q.value(7).toInt() != 0;
    tag.RoomWaivesOvernight = q.value(8).toInt() != 0;
    const int status = q.value(9).toInt();
    // Status 4 alone is not enough: the text must say stopped as well. A tag with status 4 and
    // another text counts as in use further down.
    const bool wasStopped = status == 4 && trimmed(q.value(10)) == u8("停用");
    tag.Stopped = !wasStopped;
    // What the tag carries for a guest: a tag that carries anything keeps its state.
    QStringList carried;
    for (const char* sql : {"SELECT 'TLbxf ' || Pkid FROM TLbxf WHERE fth = ?", "SELECT 'BFYfk ' || Yfk_id FROM BFYfk WHERE Yfk_Sph = ?",
                            "SELECT 'TBFXf ' || BFid FROM TBFXf WHERE Bfsph = ?"}) {
        QSqlQuery c = s.fdm.Run(QString::fromLatin1(sql), {code});
        while (c.next()) carried << trimmed(c.value(0));
    }
    // The tags that name it as their group's main tag.
    QStringList members;
    // Read before the change, like the carried rows, so that the verdict rests on the state the
    // change met.
    QSqlQuery m = s.fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ? AND Deskcode <> ? ORDER BY Deskcode"),
                            {code, code});
    while (m.next()) members << trimmed(m.value(0));
    LoginState backOffice;
    backOffice.OperatorCode = QStringLiteral("boss");
    // The change runs under a login of its own that holds this right, not under the station's
    // operator.
    backOffice.OperatorRights.spsz = true;
    const SettingsResult r = TagService(s.fdm, backOffice).Change(tag);
    StepOutcome out{QStringLiteral("back office %1 tag %2 (status %3%4%5), printer %6%7 -> %8")
                        .arg(wasStopped ? QStringLiteral("restarts") : QStringLiteral("stops"), code)
                        .arg(status)
                        .arg(members.isEmpty() ? QString() : QStringLiteral(", heads ") + members.join(u','),
                             carried.isEmpty() ? QString() : QStringLiteral(", carries ") + carried.join(u','),
                             tag.Printer.isEmpty() ? QStringLiteral("none") : tag.Printer,
                             tag.PrinterToKind ? QStringLiteral(" to the kind") : QString(), said(r.ok, r.message))};
    // Only an accepted change alters the set; after a refusal the tag is still in the state it
    // had.
    if (r.ok) {
        if (tag.Stopped) m_stopped.insert(code);
        else m_stopped.erase(code);
    }
    // The verdict goes by the first reason that applies: in use, then heading a group, then
    // carrying something. A main tag with status 1 is therefore reported as in use. Only a stopped
    // or free tag with neither members nor carried rows must be accepted.
    const QString changeable = wasStopped || status == 0 ? QStringLiteral("stopped or free") : QString();
    if (changeable.isEmpty()) out.mustBeRefused = QStringLiteral("a back-office stop of a tag in use");
    else if (!members.isEmpty())
        out.mustBeRefused = QStringLiteral("a back-office change of the state of a tag that heads a group (%1)").arg(members.join(u','));
    else if (!carried.isEmpty()) out.mustBeRefused = QStringLiteral("a back-office stop or restart of a tag that carries something");
    else out.mustSucceed = QStringLiteral("a back-office stop or restart of a %1 tag that carries nothing").arg(changeable);
    return out;
}

// Gives a stopped tag with the given chance, otherwise an empty string. With no stopped tag the
// chance is not drawn at all.
QString BusyNight::nowAndThenStopped(int percent)
{
    if (m_stopped.empty() || !chance(percent)) return {};
    return pick(QStringList(m_stopped.begin(), m_stopped.end()));
}

// Compares each tag in m_stopped with its row and returns an empty list when all are still
// stopped, or else one entry that names all the failures together.
QStringList BusyNight::checkStillStopped()
{
    QStringList gone;
    for (const QString& code : m_stopped) {
        QSqlQuery q = m_a.fdm.Run(QStringLiteral("SELECT Deskstatus, Deskusing, ReDeskstatus, ReDeskusing, Deskzsp FROM Sph "
                                                 "WHERE Deskcode = ?"),
                                  {code});
        if (!q.next()) {
            gone << QStringLiteral("Sph %1 missing").arg(code);
            continue;
        }
        // A lock keeps the state it saved.
        const bool locked = q.value(0).toInt() == 2;
        // A locked tag shows status 2, so the saved pair is judged instead: 2 with a saved 4 and
        // the stopped text passes, while 0 with the same saved pair fails.
        const int status = q.value(locked ? 2 : 0).toInt();
        const QString text = trimmed(q.value(locked ? 3 : 1));
        if (status != 4 || text != u8("停用"))
            gone << QStringLiteral("Sph %1 status %2 %3 (saved %4 %5) Deskzsp %6")
                        .arg(code, trimmed(q.value(0)), trimmed(q.value(1)), trimmed(q.value(2)), trimmed(q.value(3)),
                             trimmed(q.value(4)));
    }
    if (gone.isEmpty()) return {};
    return {QStringLiteral("broken: a tag the back office stopped stays stopped until the back office restarts it\n    %1")
                .arg(gone.join(QStringLiteral("\n    ")))};
}
