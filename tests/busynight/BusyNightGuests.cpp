#include "BusyNightSteps.h"
#include "booking/TagIssue.h"
#include "orders/LineTransfer.h"
#include "orders/OrderLines.h"
#include "rooms/RoomCharge.h"
#include "tags/TagIssueDialogs.h"
#include "tags/TagLock.h"
#include "tags/TagMerge.h"
#include "tags/TagReturn.h"
#include "tags/TagRows.h"
#include "tags/TagSplit.h"
#include "tags/TagSwap.h"
#include "booking/ItemBooking.h"
#include "data/Fdm.h"
#include <QSqlQuery>

// The busy night's steps on tags and their lines.

using namespace night;

// ---- tags ----

BusyNight::StepOutcome BusyNight::issue(Station& s)
{
    const QStringList free = freeTags();
    if (free.isEmpty()) return {QStringLiteral("no free tag")};
    QString tag = pick(free);
    QString main;
    const QStringList inUse = inUseTags();
    if (!inUse.isEmpty() && chance(40)) main = pick(inUse);
    // Now and then the tag, or the main tag asked for, is one the back office stopped.
    const QString stopped = nowAndThenStopped(30);
    if (!stopped.isEmpty()) (chance(50) ? tag : main) = stopped;
    const BookingResult r = IssueTag(s.fdm, {s.op, Area, false}, tag, QString(), main);
    StepOutcome out{QStringLiteral("issue %1%2 -> %3").arg(tag, main.isEmpty() ? QString() : QStringLiteral(" into ") + main,
                                                         said(r.ok, r.message)),
                    {tag, main}};
    if (stopped.isEmpty()) out.mustSucceed = QStringLiteral("an issue of a free tag");
    else if (stopped == tag) out.mustBeRefused = QStringLiteral("an issue of a tag the back office stopped (%1)").arg(tag);
    else out.mustBeRefused = QStringLiteral("an issue into a group under a tag the back office stopped (%1)").arg(main);
    return out;
}

BusyNight::StepOutcome BusyNight::jointIssue(Station& s)
{
    QStringList free = freeTags();
    QStringList chosen;
    for (int n = between(2, 3); n > 0 && !free.isEmpty(); --n) chosen << free.takeAt(int(m_rng.bounded(quint32(free.size()))));
    if (chosen.size() < 2) return {QStringLiteral("too few free tags")};
    // Now and then one of them, the main tag or a member, is one the back office stopped.
    const QString stopped = nowAndThenStopped(30);
    if (!stopped.isEmpty()) chosen[between(0, int(chosen.size()) - 1)] = stopped;
    const JointIssueResult r = IssueJointTags(s.fdm, {s.op, Area, false}, chosen);
    StepOutcome out{QStringLiteral("joint issue %1 -> %2").arg(chosen.join(u','), said(r.ok, r.message)), chosen};
    if (!stopped.isEmpty()) out.mustBeRefused = QStringLiteral("a joint issue of a tag the back office stopped (%1)").arg(stopped);
    return out;
}

BusyNight::StepOutcome BusyNight::merge(Station& s)
{
    const QStringList mains = mainTags();
    if (mains.size() < 2) return {QStringLiteral("fewer than two groups")};
    const QString first = pick(mains);
    QString second = pick(mains);
    if (second == first) return {QStringLiteral("one group only picked")};
    QList<TreeTag> tree;
    for (const QString& main : {first, second}) {
        const MergeGroup g = GroupToMerge(s.fdm, Area, main);
        if (g.mainTag.isEmpty()) return {QStringLiteral("%1 not mergeable here").arg(main)};
        tree.append({g.mainTag, g.mainTag});
        for (const QString& m : g.members) tree.append({m, g.mainTag});
    }
    const TagChange r = MergeTags(s.fdm, Area, tree);
    return {QStringLiteral("merge %1 + %2 -> %3").arg(first, second, said(r.ok, r.message)), {first, second}};
}

BusyNight::StepOutcome BusyNight::checkoutMerge(Station& s)
{
    const QStringList mains = mainTags();
    const QStringList inUse = inUseTags();
    if (mains.isEmpty() || inUse.size() < 2) return {QStringLiteral("nothing to merge")};
    const QString group = pick(mains);
    QString typed = pick(inUse);
    // Now and then the cashier types a tag the back office stopped.
    const QString stopped = nowAndThenStopped(30);
    if (!stopped.isEmpty()) typed = stopped;
    const TagToMerge found = FindTagToMerge(s.fdm, Area, group, typed);
    if (found.kind == TagToMerge::NotFound || found.kind == TagToMerge::AlreadyInGroup)
        return {QStringLiteral("checkout merge %1 into %2: %3").arg(typed, group, found.message())};
    const TagChange r = MergeIntoGroup(s.fdm, Area, group, found);
    StepOutcome out{QStringLiteral("checkout merge %1 into %2 -> %3").arg(typed, group, said(r.ok, r.message)),
                    {group, found.tag, found.fromGroup}};
    if (!stopped.isEmpty() && found.tag == stopped)
        out.mustBeRefused = QStringLiteral("a checkout merge of a tag the back office stopped (%1)").arg(stopped);
    return out;
}

BusyNight::StepOutcome BusyNight::split(Station& s)
{
    const QStringList grouped = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp <> Deskcode"));
    if (grouped.isEmpty()) return {QStringLiteral("no group to split")};
    const QString tag = pick(grouped);
    const QString main = mainOf(tag);
    const int how = between(0, 3);
    TagChange r;
    QString what;
    QString stopped;
    QStringList touched{tag, main};
    if (how == 0) {
        r = DissolveTags(s.fdm, Area, main, {tag});
        what = QStringLiteral("dissolve %1 out of %2").arg(tag, main);
    } else if (how == 1) {
        const QStringList members = InUseGroupMembers(s.fdm, Area, main);
        if (members.isEmpty()) return {QStringLiteral("no member of %1 in the area").arg(main)};
        r = RegroupTags(s.fdm, Area, main, members.mid(0, between(1, int(members.size()))));
        what = QStringLiteral("regroup out of %1").arg(main);
    } else {
        // The checkout's split: the main tag itself or a member, alone or into another group.
        const QString out = chance(30) ? main : tag;
        QString join;
        const QStringList mains = mainTags();
        if (how == 3 && !mains.isEmpty()) join = pick(mains);
        if (join == main) join.clear();
        // Now and then into a tag the back office stopped.
        if (how == 3) stopped = nowAndThenStopped(30);
        if (!stopped.isEmpty()) join = stopped;
        r = SplitOutOfGroup(s.fdm, main, out, join);
        what = QStringLiteral("split %1 out of %2 into %3").arg(out, main, join.isEmpty() ? QStringLiteral("itself") : join);
        touched << join;
    }
    StepOutcome outcome{QStringLiteral("%1 -> %2").arg(what, said(r.ok, r.message)), touched};
    // The split itself may go on: the tag then stands alone, as when the group it was to join has gone.
    if (!stopped.isEmpty() && r.ok && r.joinedMainTag == stopped)
        outcome.broken << QStringLiteral("broken: a split never joins a tag the back office stopped (%1)").arg(stopped);
    return outcome;
}

BusyNight::StepOutcome BusyNight::swap(Station& s)
{
    const QStringList inUse = inUseTags();
    const QStringList free = freeTags();
    if (inUse.isEmpty() || free.isEmpty()) return {QStringLiteral("nothing to swap")};
    const QString source = pick(inUse);
    const QString target = pick(free);
    const TagChange r = SwapTag(s.fdm, source, target);
    return {QStringLiteral("swap %1 -> %2: %3").arg(source, target, said(r.ok, r.message)), {source, target}};
}

BusyNight::StepOutcome BusyNight::giveBack(Station& s)
{
    const QStringList inUse = inUseTags();
    if (inUse.isEmpty()) return {QStringLiteral("no tag in use")};
    const QString tag = pick(inUse);
    const TagChange r = ReturnTag(s.fdm, tag);
    return {QStringLiteral("return %1 -> %2").arg(tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::lock(Station& s)
{
    const QStringList all = tags(QStringLiteral("Deskstatus IN (0, 1, 2)"));
    // Now and then the tag a cashier's deposit window still shows, its guest maybe gone.
    QStringList shown;
    for (const auto& [station, window] : m_depositWindow)
        if (all.contains(window.first)) shown << window.first;
    const QString tag = !shown.isEmpty() && chance(40) ? pick(shown) : pick(all);
    const std::optional<LoadedTagStatus> loaded = LoadTagStatus(s.fdm, tag);
    if (!loaded) return {QStringLiteral("%1 missing").arg(tag)};
    const TagChange r = LockOrUnlockTag(s.fdm, s.op, tag, DefaultLockRemark.toString(), loaded->status);
    return {QStringLiteral("%1 %2 -> %3").arg(loaded->status == 2 ? QStringLiteral("unlock") : QStringLiteral("lock"), tag,
                                              said(r.ok, r.message)),
            {tag}};
}

// ---- lines ----

BusyNight::StepOutcome BusyNight::book(Station& s)
{
    // Mostly on tags in use; now and then on a locked or held one, which must refuse or keep the rules.
    QStringList candidates = chance(85) ? inUseTags() : tags(QStringLiteral("Deskstatus IN (2, 4)"));
    if (candidates.isEmpty()) return {QStringLiteral("no tag to book on")};
    ItemBooking b;
    b.tag = pick(candidates);
    static const QStringList items{"YL01", "YL02", "YL03", "MP01", "MP02", "MP03"};
    b.item = pick(items);
    // A part quantity lists the item between two cents: a bill of two or three such lines holds
    // its total only when each line is rounded to the cent on its own.
    b.quantity = chance(30) ? partQuantity(Money::fromVariant(s.fdm.Scalar(QStringLiteral("SELECT xmxsj FROM Xfxm WHERE Xmbm = ?"),
                                                                           {b.item})))
                            : Quantity::fromInt(between(1, 3));
    // Often the waiter who served it, and the technician: one who earns a commission on it, a number
    // too short to earn one, or the number of nobody.
    if (chance(60)) {
        static const QStringList numbers{"101", "201", "101", "201", "9", "777"};
        b.serviceStaff = pick(numbers);
        if (chance(50)) b.technician = pick(numbers);
    }
    // Now and then, on a guest's tag, a typed price or a quantity whose amount no site reaches.
    const bool pastCap = inUseTags().contains(b.tag) && chance(4);
    if (pastCap) {
        static const std::pair<const char*, int> wild[] = {{"99999999.99", 2}, {"50000000.00", 3}, {"100.00", 2000000}};
        const auto& [price, quantity] = wild[between(0, 2)];
        b.price = Money::fromString(QLatin1String(price));
        b.quantity = Quantity::fromInt(quantity);
    }
    const BookingResult r = BookItem(s.fdm, {s.op, Area, false}, b);
    StepOutcome out{QStringLiteral("book %1 x%2%3%4 on %5 -> %6")
                        .arg(b.item, b.quantity.toString(), b.price ? QStringLiteral(" at ") + b.price->toString() : QString(),
                             b.serviceStaff.isEmpty() ? QString() : QStringLiteral(" by %1/%2").arg(b.serviceStaff, b.technician),
                             b.tag, said(r.ok, r.message)),
                    {b.tag}};
    if (pastCap) {
        out.mustBeRefused = QStringLiteral("a line amount past what a site takes");
        if (!r.ok && r.message != AmountOutOfRangeText) out.broken << refusedByTheCap(r.message);
    }
    return out;
}

// More often than not, where there is one, a line that names the staff who served it: its refund takes
// back what the line earned them.
BusyNight::StepOutcome BusyNight::refund(Station& s)
{
    const QStringList served =
        openLines(QStringLiteral("AND xssl > 0 AND (COALESCE(jsgh, '') <> '' OR COALESCE(fwygh, '') <> '')"));
    return refundOf(s, !served.isEmpty() && chance(60) ? served : openLines(QStringLiteral("AND xssl > 0")));
}

// A room charge where there is one: the room change and the cancel must take its refunds along.
BusyNight::StepOutcome BusyNight::refundRoomCharge(Station& s)
{
    QStringList charges =
        openLines(QStringLiteral("AND xssl > 0 AND COALESCE(Time_fee, 0) IN (1, 2, 3) AND COALESCE(Bfbh, '') <> ''"));
    // Mostly one the monitor timed, which the buy-out replaces.
    const QStringList timed =
        openLines(QStringLiteral("AND xssl > 0 AND Time_mode = 'JBSC' AND Users = ? AND COALESCE(Bfbh, '') <> ''"), {SystemUser});
    if (!timed.isEmpty() && chance(50)) charges = timed;
    return refundOf(s, charges.isEmpty() ? openLines(QStringLiteral("AND xssl > 0")) : charges);
}

BusyNight::StepOutcome BusyNight::refundOf(Station& s, const QStringList& lines)
{
    if (lines.isEmpty()) return {QStringLiteral("no line to refund")};
    const QString line = pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const int quantity = between(1, 2);
    const BookingResult r = RefundConsumption(s.fdm, {s.op, Area, false}, line, QString::number(quantity), u8("退单"));
    return {QStringLiteral("refund %1 of %2 on %3 -> %4").arg(quantity).arg(line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::gift(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    // Now and then a room's timed line the billing monitor keeps current, which it must leave
    // as given: mostly, where there is one, a line it rewrites in place as the stay goes on
    // (a half day's rent, the basic time of a day before its day's rent).
    const QStringList roomLines = openLines(QStringLiteral("AND COALESCE(Bfbh, '') <> '' AND COALESCE(Time_mode, '') <> ''"));
    const QStringList rewritten = openLines(QStringLiteral("AND Time_mode IN ('BRZ', 'JBQRZ_JB') AND COALESCE(xmzs, 0) = 0"));
    const QString line = !roomLines.isEmpty() && chance(40) ? pick(!rewritten.isEmpty() && chance(75) ? rewritten : roomLines)
                                                            : pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const BookingResult r = GiveLine(s.fdm, {s.op, Area, false}, line);
    return {QStringLiteral("gift %1 on %2 -> %3").arg(line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::edit(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    LineEdit e;
    e.lineId = pick(lines);
    // The edit window shows the list price: kept, the price stays as it is.
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT fth, xsdj FROM TLbxf WHERE Pkid = ?"), {e.lineId});
    if (!q.next()) return {QStringLiteral("line gone")};
    const QString tag = trimmed(q.value(0));
    e.priceText = chance(70) ? Money::fromVariant(q.value(1)).toString() : QString::number(between(1, 60));
    e.quantityText = chance(30) ? partQuantity(Money::fromString(e.priceText)).toString() : QString::number(between(1, 4));
    // Now and then a bar code scanned into a box: a price or an amount no site reaches.
    const bool pastCap = chance(5);
    if (pastCap) {
        static const std::pair<const char*, const char*> wild[] = {
            {"184467440737095.52", "1000"}, {"100.00", "999999999999999"}, {"100000000", "1"}, {"99999999.99", "2"}};
        const auto& [price, quantity] = wild[between(0, 3)];
        e.priceText = QLatin1String(price);
        e.quantityText = QLatin1String(quantity);
    }
    const BookingResult r = EditLine(s.fdm, {s.op, Area, false}, e, true);
    StepOutcome out{QStringLiteral("edit %1 on %2 to %3 x %4 -> %5").arg(e.lineId, tag, e.priceText, e.quantityText,
                                                                          said(r.ok, r.message)),
                    {tag}};
    if (pastCap) out.mustBeRefused = QStringLiteral("a line amount past what a site takes");
    return out;
}

BusyNight::StepOutcome BusyNight::quantityStep(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    const QString line = pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const int by = chance(60) ? 1 : -1;
    const BookingResult r = StepLineQuantity(s.fdm, {s.op, Area, false}, line, by);
    return {QStringLiteral("%1 on %2 (%3) -> %4").arg(by > 0 ? QStringLiteral("+") : QStringLiteral("-"), line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::deleteLine(Station& s)
{
    const QStringList lines = openLines();
    if (lines.isEmpty()) return {QStringLiteral("no line")};
    const QString line = pick(lines);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {line}));
    const BookingResult r = DeleteLine(s.fdm, {s.op, Area, false}, line);
    return {QStringLiteral("delete %1 on %2 -> %3").arg(line, tag, said(r.ok, r.message)), {tag}};
}

BusyNight::StepOutcome BusyNight::transfer(Station& s) { return moveLines(s, false); }

BusyNight::StepOutcome BusyNight::transferAll(Station& s) { return moveLines(s, true); }

// The chosen lines, or (all) every line with the source held or left.
BusyNight::StepOutcome BusyNight::moveLines(Station& s, bool all)
{
    const QString carrying = QStringLiteral("Deskstatus IN (1, 4) AND Deskcode IN (SELECT fth FROM TLbxf%1)");
    const QStringList source = tags(carrying.arg(QString()));
    const QStringList inUse = inUseTags();
    if (source.isEmpty() || inUse.size() < 2) return {QStringLiteral("nothing to transfer")};
    TransferRequest r;
    r.mode = !all ? TransferMode::Checked : chance(50) ? TransferMode::Hold : TransferMode::Leave;
    // Now and then only the refunds of a guest move, mostly to the guest of another group who owes
    // least: he may come to be owed money.
    const QStringList refunding = tags(carrying.arg(QStringLiteral(" WHERE Pkid LIKE '%T%'")));
    const bool refundsOnly = r.mode == TransferMode::Checked && !refunding.isEmpty() && chance(50);
    // Often, where there are some, the refunds of room charges: the room's change or buy-out must
    // then refuse to delete its charges without them.
    const QHash<QString, QString> roomRefunds =
        r.mode == TransferMode::Checked ? roomChargeRefunds(false) : QHash<QString, QString>();
    QStringList roomRefunding;
    for (auto it = roomRefunds.begin(); it != roomRefunds.end(); ++it) {
        const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {it.key()}));
        if (source.contains(tag) && !roomRefunding.contains(tag)) roomRefunding << tag;
    }
    roomRefunding.sort();
    const bool ofRooms = !roomRefunding.isEmpty() && chance(refundsOnly ? 80 : 40);
    r.source = pick(ofRooms ? roomRefunding : refundsOnly ? refunding : source);
    r.target = pick(inUse);
    if (ofRooms) {
        const QStringList elsewhere = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp <> ?"), {mainOf(r.source)});
        if (!elsewhere.isEmpty()) r.target = pick(elsewhere);
    }
    r.transferNumber = MakeTransferNumber(s.op, m_now);
    QString freshGuest;
    if (refundsOnly && !ofRooms && chance(60)) {
        // A guest who takes the refunds of another and nothing else: he is owed money.
        const QStringList free = freeTags();
        if (!free.isEmpty()) {
            const QString tag = pick(free);
            if (IssueTag(s.fdm, {s.op, Area, false}, tag, QString(), QString()).ok) {
                QSqlQuery own = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? ORDER BY Pkid"), {tag});
                QStringList booked;
                while (own.next()) booked << trimmed(own.value(0));
                for (const QString& line : booked) DeleteLine(s.fdm, {s.op, Area, false}, line);
                r.target = freshGuest = tag;
            }
        }
    } else if (refundsOnly && chance(60)) {
        QSqlQuery least = s.fdm.Run(QStringLiteral("SELECT s.Deskcode FROM Sph s WHERE s.Deskstatus = 1 AND s.Deskzsp <> ? "
                                                   "ORDER BY (SELECT COALESCE(SUM(xfje), 0) FROM TLbxf WHERE fth IN "
                                                   "(SELECT c.Deskcode FROM Sph c WHERE c.Deskzsp = s.Deskzsp)), s.Deskcode"),
                                    {mainOf(r.source)});
        if (least.next()) r.target = trimmed(least.value(0));
    }
    if (r.mode == TransferMode::Checked) {
        QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? ORDER BY Pkid"), {r.source});
        while (q.next())
            if (ofRooms ? roomRefunds.contains(trimmed(q.value(0)))
                        : refundsOnly ? trimmed(q.value(0)).contains(u'T') : chance(50))
                r.lineIds << trimmed(q.value(0));
        if (r.lineIds.isEmpty()) return {QStringLiteral("no line chosen")};
    }
    const TransferResult t = TransferLines(s.fdm, r);
    static const char* modes[] = {"checked", "hold", "leave"};
    StepOutcome moved{QStringLiteral("transfer (%1) %2 -> %3%4 [%5] -> %6")
                          .arg(QLatin1String(modes[int(r.mode)]), r.source, r.target,
                               freshGuest.isEmpty() ? QString() : QStringLiteral(" (issued, its own lines deleted)"),
                               r.lineIds.join(u','), said(t.ok, t.message)),
                      {r.source, r.target}};
    // The guest who took only refunds is paid out at once: an amount due below zero, rounded.
    if (!freshGuest.isEmpty() && t.ok) {
        const StepOutcome paidOut = settleBuilt(s, freshGuest, TFdm::ScratchTableName(s.op), QString(), QString(), false);
        moved.text += QStringLiteral("; ") + paidOut.text;
        moved.broken << paidOut.broken;
        moved.mustSucceed = paidOut.mustSucceed;
    }
    return moved;
}
