/*
 * Plays a cashier: a call of Step draws one kind of action, reads from the database which tags,
 * rooms or lines it could act on, picks among them and calls the front desk service for it. The
 * lists are read before the service runs, so another station can change a picked row in between,
 * and a refusal is then an ordinary outcome. An action answers with an Outcome telling whether
 * there was something to act on, whether it went through and what the service said. Nothing here
 * catches a DbError, so one leaves through Step to the caller's loop.
 */
#include "StationSteps.h"
#include "DepositWindow.h"
#include "booking/ItemBooking.h"
#include "booking/TagIssue.h"
#include "checkout/CheckoutBill.h"
#include "checkout/Settle.h"
#include "checkout/Tender.h"
#include "commands/EmptyGroupRelease.h"
#include "data/Fdm.h"
#include "handover/ShiftHandover.h"
#include "members/MemberTopUp.h"
#include "orders/LineTransfer.h"
#include "orders/OrderLines.h"
#include "rooms/RoomBuyOut.h"
#include "rooms/RoomCancel.h"
#include "rooms/RoomChange.h"
#include "rooms/RoomCheckOut.h"
#include "rooms/RoomDeposits.h"
#include "rooms/RoomOpening.h"
#include "rooms/RoomStateChange.h"
#include "support/SitePaymentMethods.h"
#include "tags/TagIssueDialogs.h"
#include "tags/TagMerge.h"
#include "tags/TagReturn.h"
#include "tags/TagRows.h"
#include "tags/TagSplit.h"
#include "tags/TagSwap.h"
#include <QDateTime>
#include <QSqlQuery>

namespace {
// The queries of tags and of the room steps spell this code out as '01' themselves, so a change
// here has to be made there too.
const QString Area = QStringLiteral("01");
// A tag in use, or held for a guest who comes back to it (a transfer held it when his lines moved
// on): he orders on it again, or the cashier settles or frees it. Without these the held tags pile
// up until the tills have nothing left to act on. A tag the back office stopped is held too, with
// its own word.
const char* const InUseOrHeld = "(Deskstatus = 1 OR (Deskstatus = 4 AND Deskusing <> '停用'))";
// With the parentheses this is a function call, not the u8 prefix of a string literal; it turns
// the UTF-8 bytes of the Chinese words into a QString.
QString u8(const char* text) { return QString::fromUtf8(text); }
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// The message is dropped when the step went through, so a remark the service makes on success does
// not reach the log; the members not named here keep their defaults.
StationSteps::Outcome done(const QString& text, bool ok, const QString& message)
{
    return {text, ok, ok ? QString() : message};
}

// The last value clears acted: StationMain then logs the step and counts it as tried, but not
// among the steps, the acting time or the refusals.
StationSteps::Outcome nothing(const QString& text) { return {text, true, QString(), false}; }
}  // namespace

// Station 0 works as operator "001" at till "S01"; the -1 that StationMain passes for the other
// roles gives "000" and "S00". Members are initialised in the order the class declares them, so
// m_op and m_code have to stand before m_depositWindow, which is built from both.
StationSteps::StationSteps(TFdm& fdm, int station, quint32 seed)
    : m_fdm(fdm),
      m_op(QStringLiteral("%1").arg(station + 1, 3, 10, QLatin1Char('0'))),
      m_code(QStringLiteral("S%1").arg(station + 1, 2, 10, QLatin1Char('0'))),
      m_rng(seed),
      m_depositWindow(std::make_unique<DepositWindow>(fdm, m_op, m_code))
{
}

// Defined here, where DepositWindow.h is included, because the owning pointer can only delete a
// complete type.
StationSteps::~StationSteps() = default;

// A kind weighs as much as the number of times it stands in the list: of the 31 entries four are
// book and three settle, so adding an entry makes all the others a little rarer.
const QStringList& StationSteps::Kinds()
{
    // Weighted as a night at the tills goes: bookings and issues most, the rest now and then.
    static const QStringList kinds{"issue", "issue",  "joint-issue", "joint-issue", "group-issue", "book", "book", "book",
                                   "book",  "refund", "settle",      "settle",      "settle", "release", "return",
                                   "merge", "split",  "swap",        "transfer",    "room-open", "room-change",
                                   "room-open", "room-check-out", "room-clean", "deposit", "deposit",
                                   "top-up", "room-buy-out", "room-cancel", "handover", "deposit-window"};
    return kinds;
}

StationSteps::Outcome StationSteps::Step() { return run(pick(Kinds())); }

// The names tested here have to match those in Kinds letter for letter.
StationSteps::Outcome StationSteps::run(const QString& kind)
{
    if (kind == u"issue") return issue();
    if (kind == u"joint-issue") return jointIssue();
    if (kind == u"group-issue") return groupIssue();
    if (kind == u"book") return book();
    if (kind == u"refund") return refund();
    if (kind == u"settle") return settle();
    if (kind == u"release") return releaseEmpty();
    if (kind == u"return") return giveBack();
    if (kind == u"merge") return merge();
    if (kind == u"split") return split();
    if (kind == u"swap") return swap();
    if (kind == u"transfer") return transfer();
    if (kind == u"room-open") return roomOpen();
    if (kind == u"room-change") return roomChange();
    if (kind == u"room-check-out") return roomCheckOut();
    if (kind == u"room-clean") return roomClean();
    if (kind == u"deposit") return deposit();
    if (kind == u"room-buy-out") return roomBuyOut();
    if (kind == u"room-cancel") return roomCancel();
    if (kind == u"handover") return handover();
    // The window lives as long as the station does, and draws from the station's own generator
    // rather than from one of its own.
    if (kind == u"deposit-window") return m_depositWindow->Step(m_rng);
    // "top-up" has no test of its own and arrives here, as does a kind without a branch above: it
    // would run as a top-up, not stop with an error.
    return topUp();
}

// Gives the first column of every row with the blanks around it cut, and an empty list when no row
// matches. The SQL takes no bound values; a query that needs one, as in transfer, calls Run
// itself.
QStringList StationSteps::column(const QString& sql)
{
    QStringList out;
    QSqlQuery q = m_fdm.Run(sql);
    while (q.next()) out << trimmed(q.value(0));
    return out;
}

// The condition is pasted behind an AND, so one that contains an OR needs parentheses of its own,
// as InUseOrHeld has; without them the part after the OR would let in tags of other areas. The
// fixed order keeps a draw by position repeatable over the same rows.
QStringList StationSteps::tags(const QString& where)
{
    return column(QStringLiteral("SELECT Deskcode FROM Sph WHERE DeskDepart = '01' AND %1 ORDER BY Deskcode").arg(where));
}

// An empty answer means that no stopped tag takes part this time, either because there is none or
// because the draw went against it; jointIssue and split then go on with their ordinary choice.
QString StationSteps::stoppedNowAndThen()
{
    const QStringList stopped = tags(u8("Deskstatus = 4 AND Deskusing = '停用'"));
    return !stopped.isEmpty() && chance(15) ? pick(stopped) : QString();
}

// A tag that heads its group carries its own code in Deskzsp, which is what the conditions
// "Deskzsp = Deskcode" below test; any other tag carries the head's.
QString StationSteps::mainOf(const QString& tag)
{
    return trimmed(m_fdm.Scalar(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {tag}));
}

StationSteps::Outcome StationSteps::issue()
{
    const QStringList free = tags(QStringLiteral("Deskstatus = 0"));
    if (free.isEmpty()) return nothing(QStringLiteral("no free tag"));
    const QString tag = pick(free);
    const BookingResult r = DirectIssueTag(m_fdm, {m_op, Area, false}, tag);
    return done(QStringLiteral("issue %1").arg(tag), r.ok, r.message);
}

StationSteps::Outcome StationSteps::jointIssue()
{
    const QStringList free = tags(QStringLiteral("Deskstatus = 0"));
    const QStringList inUse = tags(QStringLiteral("Deskstatus = 1"));
    if (free.isEmpty() || inUse.isEmpty()) return nothing(QStringLiteral("nothing to join"));
    const QString tag = pick(free);
    const QString stopped = stoppedNowAndThen();
    // A stopped tag, when one comes up, takes the place of the tag in use, so that the service is
    // also asked to join guests to a tag that must not head any. The ordinary pick is any tag in
    // use, not only the head of a group.
    const QString main = stopped.isEmpty() ? pick(inUse) : stopped;
    const BookingResult r = IssueTag(m_fdm, {m_op, Area, false}, tag, QString(), main);
    return done(QStringLiteral("joint issue %1 with %2").arg(tag, main), r.ok, r.message);
}

// 联合发牌 of a few tags listed free; now and then one of them was issued by another till since
// the cashier listed it, so the issue finds its group under the lock.
StationSteps::Outcome StationSteps::groupIssue()
{
    const QStringList free = tags(QStringLiteral("Deskstatus = 0"));
    if (free.size() < 2) return nothing(QStringLiteral("too few free tags"));
    QStringList listed;
    // The number wanted is drawn once, before the loop, and a tag drawn twice is skipped. The
    // second bound ends the loop when the free tags run out: with two free and three wanted it
    // stops at two, where it would otherwise draw forever.
    for (int n = between(2, 3); listed.size() < n && listed.size() < free.size();) {
        const QString tag = pick(free);
        if (!listed.contains(tag)) listed << tag;
    }
    const QStringList inUse = tags(QStringLiteral("Deskstatus = 1"));
    // This tag comes on top of the number drawn above, so a list can hold up to four.
    if (!inUse.isEmpty() && chance(30)) listed << pick(inUse);
    const JointIssueResult r = IssueJointTags(m_fdm, {m_op, Area, false}, listed);
    return done(QStringLiteral("group issue %1").arg(listed.join(u',')), r.ok, r.message);
}

StationSteps::Outcome StationSteps::book()
{
    // Held tags are included, so a guest who comes back can order again; stopped ones are not, as
    // their Deskusing shuts them out.
    const QStringList inUse = tags(u8(InUseOrHeld));
    if (inUse.isEmpty()) return nothing(QStringLiteral("no tag in use"));
    static const QStringList items{"YL01", "YL02", "YL03", "MP01", "MP02", "MP03"};
    ItemBooking b;
    b.tag = pick(inUse);
    b.item = pick(items);
    b.quantity = Quantity::fromInt(between(1, 3));
    const BookingResult r = BookItem(m_fdm, {m_op, Area, false}, b);
    // The line ids go into the step's text, so the log names the order lines a booking reported.
    return done(QStringLiteral("book %1 x%2 on %3 %4").arg(b.item, b.quantity.toString(), b.tag, r.lineIds.join(u',')),
                r.ok, r.message);
}

StationSteps::Outcome StationSteps::refund()
{
    // Lines are taken from the whole table, whatever their tag or area; those whose xssl is zero
    // or negative are left out.
    const QStringList lines = column(QStringLiteral("SELECT Pkid FROM TLbxf WHERE xssl > 0 ORDER BY Pkid"));
    if (lines.isEmpty()) return nothing(QStringLiteral("no line to refund"));
    const QString line = pick(lines);
    const BookingResult r = RefundConsumption(m_fdm, {m_op, Area, false}, line, QStringLiteral("1"), u8("退单"));
    return done(QStringLiteral("refund 1 of %1").arg(line), r.ok, r.message);
}

StationSteps::Outcome StationSteps::settle()
{
    const QStringList mains = tags(u8(InUseOrHeld) + QStringLiteral(" AND Deskzsp = Deskcode"));
    if (mains.isEmpty()) return nothing(QStringLiteral("no group"));
    QString group = pick(mains);
    // Where a tag the back office stopped heads guests (it must not), now and then their checkout:
    // it must leave that tag stopped (the back office looks).
    const QStringList stoppedHeads = tags(u8("Deskstatus = 4 AND Deskusing = '停用' AND Deskcode IN "
                                             "(SELECT Deskzsp FROM Sph WHERE Deskzsp <> Deskcode)"));
    // The stopped head replaces the group already picked, so this checkout is only reached while
    // there is an ordinary group as well.
    if (!stoppedHeads.isEmpty() && chance(30)) group = pick(stoppedHeads);
    BillRequest b;
    b.groupMainTag = group;
    b.areaCode = Area;
    b.rounding = DueRounding::Read(m_fdm);
    const CheckoutBill bill = BuildBill(m_fdm, b);
    // Both tests are needed: a group without lines but with a deposit of 100 still has money to
    // settle and goes on to the full checkout, while only one with neither is released without a
    // bill. The release is handed the tags the bill was built from.
    if (bill.lines.isEmpty() && bill.deposit.isZero()) {
        const SettleResult r = Settle(m_fdm).ReleaseTagsOnly(group, {}, chance(50), QString(), nullptr, bill.billedTags);
        return done(QStringLiteral("release-only checkout of %1").arg(group), r.ok, r.message);
    }
    Tender tender;
    // The tender has to be set to the bill's balance before CashKept is read for the request
    // below.
    tender.Reset(bill.balance);
    SettleRequest r;
    r.bill = bill;
    r.groupMainTag = r.checkoutTag = group;
    // The name is made from the operator code and is the same one releaseEmpty uses; a station
    // runs its steps one after another, so the two never need it at once.
    r.scratchTableName = TFdm::ScratchTableName(m_op);
    r.cash = tender.CashKept();
    NameTheSitesPaymentMethods(r);
    r.operatorCode = m_op;
    r.stationCode = m_code;
    r.dirtyRooms = chance(50);
    QStringList billed;
    for (const BilledTag& t : bill.billedTags) billed << t.code;
    const SettleResult out = Settle(m_fdm).Run(r);
    // The texts are filled in by stages because the form of arg that takes several values accepts
    // strings only: first %1 and %2, then the number for %3, then %4 and %5.
    return done(QStringLiteral("settle %1 [%2] %3 lines due %4 -> %5")
                    .arg(group, billed.join(u','))
                    .arg(bill.lines.size())
                    .arg(bill.receivable.toString(), out.billNumber),
                out.ok, out.message);
}

StationSteps::Outcome StationSteps::releaseEmpty()
{
    const QStringList mains = tags(u8(InUseOrHeld) + QStringLiteral(" AND Deskzsp = Deskcode"));
    if (mains.isEmpty()) return nothing(QStringLiteral("no group"));
    // Nothing here looks whether the group is empty, so groups with open orders reach the service
    // as well and it has to tell them apart.
    const QString group = pick(mains);
    const GroupReleaseResult r = FreeEmptyTagGroup(m_fdm, TFdm::ScratchTableName(m_op), group);
    return done(QStringLiteral("free empty group %1").arg(group), r.ok, r.message);
}

StationSteps::Outcome StationSteps::giveBack()
{
    const QStringList inUse = tags(QStringLiteral("Deskstatus = 1"));
    if (inUse.isEmpty()) return nothing(QStringLiteral("no tag in use"));
    // Any tag in use can be drawn, the head of a group as well as a member, and with or without
    // orders on it.
    const QString tag = pick(inUse);
    const TagChange r = ReturnTag(m_fdm, tag);
    return done(QStringLiteral("return %1").arg(tag), r.ok, r.message);
}

StationSteps::Outcome StationSteps::merge()
{
    const QStringList mains = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode"));
    if (mains.size() < 2) return nothing(QStringLiteral("nothing to merge"));
    const QString first = pick(mains);
    const QString second = pick(mains);
    // The two draws are independent and can hit the same head; that is no merge, so the step ends
    // as one that found nothing.
    if (first == second) return nothing(QStringLiteral("one group only picked"));
    QList<TreeTag> tree;
    for (const QString& main : {first, second}) {
        const MergeGroup g = GroupToMerge(m_fdm, Area, main);
        // An empty main tag says that the group cannot be merged. Leaving here is harmless even in
        // the second round, as the tree is only a local list until MergeTags gets it.
        if (g.mainTag.isEmpty()) return nothing(QStringLiteral("%1 not mergeable").arg(main));
        // Each entry pairs a tag with the head it stands under, a head with itself: head A with
        // member B and head C with member D give A-A, B-A, C-C, D-C.
        tree.append({g.mainTag, g.mainTag});
        for (const QString& m : g.members) tree.append({m, g.mainTag});
    }
    const TagChange r = MergeTags(m_fdm, Area, tree);
    return done(QStringLiteral("merge %1 + %2").arg(first, second), r.ok, r.message);
}

StationSteps::Outcome StationSteps::split()
{
    // Only members are drawn, never a head; the head is looked up afterwards and all three ways of
    // splitting start from it.
    const QStringList grouped = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp <> Deskcode"));
    if (grouped.isEmpty()) return nothing(QStringLiteral("no group to split"));
    const QString tag = pick(grouped);
    const QString main = mainOf(tag);
    const int how = between(0, 2);
    TagChange r;
    QString what;
    if (how == 0) {
        r = DissolveTags(m_fdm, Area, main, {tag});
        what = QStringLiteral("dissolve %1 out of %2").arg(tag, main);
    } else if (how == 1) {
        const QStringList members = InUseGroupMembers(m_fdm, Area, main);
        if (members.isEmpty()) return nothing(QStringLiteral("no member of %1").arg(main));
        // Takes members from the front of the list: of three, a draw of 2 takes the first two. The
        // tag picked above need not be among them, and the empty list was turned away before
        // because the draw needs at least 1 as its upper end.
        const QStringList taken = members.mid(0, between(1, int(members.size())));
        r = RegroupTags(m_fdm, Area, main, taken);
        what = QStringLiteral("regroup [%1] out of %2").arg(taken.join(u','), main);
    } else {
        const QStringList mains = tags(QStringLiteral("Deskstatus = 1 AND Deskzsp = Deskcode"));
        QString join = mains.isEmpty() || chance(50) ? QString() : pick(mains);
        // An empty join lets the tag stand on its own; joining the group it is just leaving would
        // be no split, so that draw is cleared to the same.
        if (join == main) join.clear();
        const QString stopped = stoppedNowAndThen();
        // Comes last, so a stopped tag overrides whatever was drawn or cleared above.
        if (!stopped.isEmpty()) join = stopped;
        r = SplitOutOfGroup(m_fdm, main, tag, join);
        what = QStringLiteral("split %1 out of %2 into %3").arg(tag, main, join.isEmpty() ? QStringLiteral("itself") : join);
    }
    return done(what, r.ok, r.message);
}

StationSteps::Outcome StationSteps::swap()
{
    const QStringList inUse = tags(QStringLiteral("Deskstatus = 1"));
    const QStringList free = tags(QStringLiteral("Deskstatus = 0"));
    if (inUse.isEmpty() || free.isEmpty()) return nothing(QStringLiteral("nothing to swap"));
    const QString source = pick(inUse);
    const QString target = pick(free);
    const TagChange r = SwapTag(m_fdm, source, target);
    return done(QStringLiteral("swap %1 -> %2").arg(source, target), r.ok, r.message);
}

StationSteps::Outcome StationSteps::transfer()
{
    // The source must have order lines, found by its code in fth. The target below is any tag in
    // use and is not kept apart from the source, so both can be the same tag.
    const QStringList sources = tags(QStringLiteral("Deskstatus = 1 AND Deskcode IN (SELECT fth FROM TLbxf)"));
    const QStringList inUse = tags(QStringLiteral("Deskstatus = 1"));
    if (sources.isEmpty() || inUse.size() < 2) return nothing(QStringLiteral("nothing to transfer"));
    TransferRequest r;
    r.source = pick(sources);
    r.target = pick(inUse);
    // The second draw only divides what the first left over: taken as percentages, 60 of 100
    // transfers are Checked, 20 Hold and 20 Leave.
    r.mode = chance(60) ? TransferMode::Checked : chance(50) ? TransferMode::Hold : TransferMode::Leave;
    r.transferNumber = MakeTransferNumber(m_op, QDateTime::currentDateTime());
    if (r.mode == TransferMode::Checked) {
        QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? ORDER BY Pkid"), {r.source});
        while (q.next())
            if (chance(50)) r.lineIds << trimmed(q.value(0));
        // Each line is drawn on its own, so all can be left out, with two lines at even odds one
        // time in four; such a step does not count as a transfer. The other two modes send no line
        // ids.
        if (r.lineIds.isEmpty()) return nothing(QStringLiteral("no line chosen"));
    }
    const TransferResult t = TransferLines(m_fdm, r);
    return done(QStringLiteral("transfer (%1) %2 -> %3 [%4]").arg(int(r.mode)).arg(r.source, r.target, r.lineIds.join(u',')),
                t.ok, t.message);
}

StationSteps::Outcome StationSteps::roomOpen()
{
    // In these room steps BF_Status 0 is a free room, 1 an occupied one and 5 a dirty one.
    const QStringList rooms = column(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '01' AND BF_Status = 0 ORDER BY BF_bm"));
    // The draw decides between a guest who already has a tag and a fresh tag before either list is
    // read, so the step finds nothing when that one list is empty, even if the other is not.
    const QStringList candidates = chance(50) ? tags(QStringLiteral("Deskstatus = 1")) : tags(QStringLiteral("Deskstatus = 0"));
    if (rooms.isEmpty() || candidates.isEmpty()) return nothing(QStringLiteral("no free room or tag"));
    RoomOpeningRequest r;
    r.rows.append({pick(candidates), pick(rooms)});
    static const QStringList schemes{"K0", "K1", "K2"};
    r.scheme = pick(schemes);
    r.reminderMinutes = QStringLiteral("15");
    const RoomOpeningResult o = OpenRoomWithTags(m_fdm, {m_op, m_code}, r);
    return done(QStringLiteral("open room %1 for %2 scheme %3").arg(r.rows.first().room, r.rows.first().tag, r.scheme),
                o.ok, o.message);
}

StationSteps::Outcome StationSteps::roomChange()
{
    const QStringList rooms = column(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '01' AND BF_Status = 1 ORDER BY BF_bm"));
    const QStringList targets = column(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '01' AND BF_Status = 0 ORDER BY BF_bm"));
    if (rooms.isEmpty() || targets.isEmpty()) return nothing(QStringLiteral("nothing to change"));
    RoomChangeRequest r;
    r.oldRoom = pick(rooms);
    r.newRoom = pick(targets);
    // The tag the old room stands on goes along to the new room, so the guest keeps it.
    r.newTag = trimmed(m_fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {r.oldRoom}));
    r.scheme = QStringLiteral("K0");
    r.leaveDirty = chance(30);
    r.reason = u8("换房");
    const RoomChangeResult c = ChangeRoom(m_fdm, m_op, 1, r);
    return done(QStringLiteral("change room %1 -> %2 (%3)").arg(r.oldRoom, r.newRoom, r.newTag), c.ok, c.message);
}

StationSteps::Outcome StationSteps::roomCheckOut()
{
    const QStringList rooms = column(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '01' AND BF_Status = 1 ORDER BY BF_bm"));
    if (rooms.isEmpty()) return nothing(QStringLiteral("no occupied room"));
    const QString room = pick(rooms);
    // No bill is built or paid here, unlike in settle.
    const RoomCommandResult r = CheckOutRoomWithoutSettling(m_fdm, m_op, room, 1);
    return done(QStringLiteral("check out room %1 unsettled").arg(room), r.ok, r.message);
}

StationSteps::Outcome StationSteps::deposit()
{
    // Room and tag are read in one row so that they belong together; two queries could pair a room
    // with the tag of a later guest.
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT BF_bm, bf_mc FROM BFH WHERE BF_syd = '01' AND BF_Status = 1 ORDER BY BF_bm"));
    QList<QPair<QString, QString>> rooms;
    while (q.next()) rooms.append({trimmed(q.value(0)), trimmed(q.value(1))});
    if (rooms.isEmpty()) return nothing(QStringLiteral("no occupied room"));
    const auto [room, tag] = pick(rooms);
    // Whole hundreds, from 100 to 500 yuan.
    const Money amount = Money::fromYuan(between(1, 5) * 100);
    const DepositResult r = TakeDeposit(m_fdm, m_op, m_code, {tag, room, u8("现金"), amount.toString(), QString()});
    return done(QStringLiteral("deposit %1 on %2 (room %3)").arg(amount.toString(), tag, room), r.ok, r.message);
}

StationSteps::Outcome StationSteps::topUp()
{
    TopUpRequest r;
    // Every station tops up this same member, so the tills meet on one card.
    r.memberId = QStringLiteral("M001");
    r.entry.paid = Money::fromYuan(between(1, 5) * 100);
    // Paid and credited are equal: the top-up carries no bonus.
    r.entry.credited = r.entry.paid;
    r.paymentMethod = u8("现金");
    r.operatorCode = m_op;
    r.stationCode = m_code;
    const TopUpResult out = TopUp(m_fdm, r);
    // What the top-up wrote, to be found again (tests/stress: a restore's round).
    const QString written = out.ok ? QStringLiteral(" as %1 at %2").arg(out.number, out.bookedAt.toString(Qt::ISODate)) : QString();
    return done(QStringLiteral("top up %1%2").arg(r.entry.paid.toString(), written), out.ok, out.message);
}

StationSteps::Outcome StationSteps::roomClean()
{
    const QStringList rooms = column(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '01' AND BF_Status = 5 ORDER BY BF_bm"));
    if (rooms.isEmpty()) return nothing(QStringLiteral("no dirty room"));
    const QString room = pick(rooms);
    // Puts the room back to 0, the only state roomOpen takes rooms from.
    const RoomStateResult r = SetRoomState(m_fdm, room, 0, QString());
    return done(QStringLiteral("clean room %1").arg(room), r.ok, r.message);
}

StationSteps::Outcome StationSteps::roomBuyOut()
{
    const QStringList rooms = column(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '01' AND BF_Status = 1 ORDER BY BF_bm"));
    if (rooms.isEmpty()) return nothing(QStringLiteral("no occupied room"));
    // An earlier buy-out is not looked for, so the same room can come up again while it stays
    // occupied.
    const QString room = pick(rooms);
    const RoomCommandResult r = BuyOutRoom(m_fdm, m_op, room);
    return done(QStringLiteral("buy out room %1").arg(room), r.ok, r.message);
}

StationSteps::Outcome StationSteps::roomCancel()
{
    const QStringList rooms = column(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '01' AND BF_Status = 1 ORDER BY BF_bm"));
    if (rooms.isEmpty()) return nothing(QStringLiteral("no occupied room"));
    // Any occupied room can be drawn, however long it has been open and whatever was ordered
    // meanwhile.
    const QString room = pick(rooms);
    const RoomCancelResult r = CancelRoomOpening(m_fdm, m_op, room, u8("客人要求"));
    return done(QStringLiteral("cancel room %1").arg(room), r.ok, r.message);
}

StationSteps::Outcome StationSteps::handover()
{
    ShiftHandover shift(m_fdm, m_op, Area);
    const ShiftPeriod period = shift.Period();
    // The period goes back just as it was read, so a handover made in between under the same
    // operator is for the service to notice.
    const HandoverOutcome out = shift.HandOver(period.start, period.end, QDate::currentDate());
    // A handover refuses only a second one of the same period, and meets a lost link as any change
    // does; anything else is a failure.
    Outcome outcome = done(QStringLiteral("handover %1 %2").arg(m_op, out.number), out.ok, out.message);
    // With failed set, StationMain counts the step as a database error even if no database warning
    // came, unless its message is first recognised as a lost link, a restore or a busy database.
    outcome.failed = !out.ok && !out.repeated && !out.linkLost;
    return outcome;
}
