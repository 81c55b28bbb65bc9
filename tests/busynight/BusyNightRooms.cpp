#include "BusyNightSteps.h"
#include "payments/PaymentMethodRule.h"
#include "rooms/RoomBuyOut.h"
#include "rooms/RoomCancel.h"
#include "rooms/RoomChange.h"
#include "rooms/RoomCheckOut.h"
#include "rooms/RoomDeposits.h"
#include "rooms/RoomOpening.h"
#include "rooms/RoomStateChange.h"
#include "rooms/RoomCharge.h"
#include "support/SweepTagRules.h"
#include "sweep/SweepClock.h"
#include "sweep/TagRules.h"
#include "sweep/TimedChargeSweep.h"
#include "tags/TagRows.h"
#include "booking/TagIssue.h"
#include "data/Fdm.h"
#include <QSqlQuery>

// The busy night's steps on rooms and deposits, and the billing monitor's sweep.

using namespace night;

namespace {

class MovedClock : public SweepClock {
public:
    explicit MovedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime Now() override { return m_now; }

private:
    QDateTime m_now;
};

}  // namespace

// ---- rooms and deposits ----

BusyNight::StepOutcome BusyNight::deposit(Station& s)
{
    // The deposit window is opened on an occupied room's tag and may stay open while other
    // stations work; the cashier then takes or hands back a deposit on the tag it shows.
    auto window = m_depositWindow.find(s.name);
    if (window == m_depositWindow.end() || chance(25)) {
        const QStringList rooms = occupiedRooms();
        if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
        const QString room = pick(rooms);
        const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
        m_depositWindow[s.name] = {tag, room};
        if (chance(50)) return {QStringLiteral("deposit window opened on %1 (room %2)").arg(tag, room)};
        window = m_depositWindow.find(s.name);
    }
    const auto [tag, room] = window->second;
    // Whom the tag serves: a locked tag as it was before its lock; a tag the back office stopped, no one.
    QSqlQuery state = s.fdm.Run(QStringLiteral("SELECT Deskstatus, Deskusing, ReDeskstatus, ReDeskusing FROM Sph WHERE Deskcode = ?"),
                                {tag});
    QString served;
    if (state.next()) {
        const bool locked = state.value(0).toInt() == 2;
        const int status = locked ? (state.value(2).isNull() ? 1 : state.value(2).toInt()) : state.value(0).toInt();
        const QString text = trimmed(state.value(locked ? 3 : 1));
        if (status == 0) served = locked ? QStringLiteral("locked while free") : QStringLiteral("free");
        else if (status == 4 && text == u8("停用")) served = QStringLiteral("stopped by the back office");
    }
    const Money open = Money::fromVariant(
        s.fdm.Scalar(QStringLiteral("SELECT COALESCE(SUM(Yfk_je), 0) FROM BFYfk WHERE Yfk_Sph = ?"), {tag}));
    Money amount = Money::fromYuan(between(1, 5) * 100);
    if (open > Money() && chance(35)) amount = -open.scaled(between(1, 2), 2);  // a hand-back
    if (amount.isZero()) amount = Money::fromYuan(100);
    // Mostly in cash; now and then by another method that moves nothing, or by one that moves a
    // balance (the member card, the count card, on account), which no deposit carries out.
    QString method = u8("现金");
    bool movesABalance = false;
    if (const int how = between(0, 9); how == 0) {
        method = pick(PaymentMethodBook::Read(s.fdm).OfferedNames(PaymentMove::Nothing));
    } else if (how == 1) {
        QStringList moving{u8("挂账")};
        QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE hyk = 1 OR ck = 1 ORDER BY FKbm"));
        while (q.next()) moving << trimmed(q.value(0));
        method = pick(moving);
        movesABalance = true;
    }
    DepositInput in{tag, room, method, amount.toString(), QString()};
    // Now and then one cent past the most a site takes: the cap, and nothing before it, refuses it.
    const bool pastCap = chance(5);
    if (pastCap) in.amount = PastCap;
    const DepositResult r = TakeDeposit(s.fdm, s.op, s.code, in);
    if (r.ok && m_depositsTaken.contains(r.id)) m_depositNumbersDrawnTwice << r.id;
    if (r.ok) m_depositsTaken.insert(r.id, Money::fromString(in.amount).cents());
    StepOutcome outcome{QStringLiteral("deposit %1 by %2 on %3 (room %4) -> %5").arg(in.amount, method, tag, room, said(r.ok, r.message)),
                        {tag}};
    if (pastCap) {
        outcome.mustBeRefused = QStringLiteral("a deposit past what a site takes");
        if (r.message != DepositBadAmountText) outcome.broken << refusedByTheCap(r.message);
    } else if (movesABalance) {
        outcome.mustBeRefused = QStringLiteral("a deposit by %1").arg(method);
        if (const QString words = DepositPlace.toString() + u8("不能用") + method + u8("付款！"); r.message != words)
            outcome.broken << QStringLiteral("broken: a deposit by a method that moves a balance is refused in the payment "
                                             "rule's words (\"%1\", not \"%2\")").arg(words, r.message);
    } else if (!served.isEmpty()) {
        outcome.mustBeRefused = QStringLiteral("a deposit on a tag that serves no guest (%1)").arg(served);
    }
    return outcome;
}

BusyNight::StepOutcome BusyNight::roomOpen(Station& s) { return openRoom(s, false); }

BusyNight::StepOutcome BusyNight::roomOpenGroup(Station& s) { return openRoom(s, true); }

BusyNight::StepOutcome BusyNight::openRoom(Station& s, bool group)
{
    // A free tag opens a room; or (group) a guest in use takes one, or several tags open rooms together.
    const QStringList rooms = openableRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no free room")};
    QStringList candidates = group && chance(50) ? inUseTags() : freeTags();
    if (candidates.isEmpty()) return {QStringLiteral("no tag")};
    RoomOpeningRequest r;
    QStringList roomList = rooms;
    const QString room = roomList.takeAt(int(m_rng.bounded(quint32(roomList.size()))));
    const QString tag = pick(candidates);
    r.rows.append({tag, room});
    QStringList named{tag};
    if (group && chance(60)) {
        QStringList free = freeTags();
        free.removeAll(tag);
        if (!free.isEmpty()) {
            const QString extra = pick(free);
            QString extraRoom;
            if (!roomList.isEmpty() && chance(50)) extraRoom = pick(roomList);
            r.rows.append({extra, extraRoom});
            named << extra;
        }
    }
    static const QStringList schemes{"K0", "K1", "K2", "S3"};
    r.scheme = pick(schemes);
    r.buyOut = r.scheme != u"S3" && chance(20);
    if (r.scheme == u"S3") {
        r.stage1 = true;
        r.stage2 = chance(50);
    }
    r.reminderMinutes = QStringLiteral("15");
    // A guest checked out of a room without settling comes back later, not within the second his
    // earlier stay's lines were booked in: the cancel of the new opening tells them apart by time.
    for (const QString& t : named)
        if (m_checkedOutMark.contains(t)) {
            advanceClock(2);
            break;
        }
    const RoomOpeningResult o = OpenRoomWithTags(s.fdm, {s.op, s.code}, r);
    if (o.ok)
        for (const RoomOpeningRow& row : r.rows)
            if (!row.room.isEmpty()) m_earlierStayMark.insert(row.room, m_checkedOutMark.value(row.tag));
    QStringList rowTexts;
    for (const RoomOpeningRow& row : r.rows) rowTexts << row.tag + u':' + row.room;
    return {QStringLiteral("open %1 scheme %2%3 -> %4").arg(rowTexts.join(u','), r.scheme, r.buyOut ? QStringLiteral(" buy-out") : QString(),
                                                            said(o.ok, o.message)),
            named};
}

BusyNight::StepOutcome BusyNight::roomAppend(Station& s)
{
    const QStringList rooms = occupiedRooms();
    QStringList free = freeTags();
    if (rooms.isEmpty() || free.isEmpty()) return {QStringLiteral("nothing to append")};
    const QString room = pick(rooms);
    const QString main = RoomGroupMainTag(s.fdm, room);
    if (main.isEmpty()) return {QStringLiteral("room %1 has no stay").arg(room)};
    QStringList chosen{pick(free)};
    const AppendTagsResult r = AppendTagsToGroup(s.fdm, {s.op, Area, false}, main, chosen);
    said(r.failed.isEmpty(), QString());
    return {QStringLiteral("append %1 to room %2 (group %3) -> issued [%4] failed [%5]")
                .arg(chosen.join(u','), room, main, r.issued.join(u','), r.failed.join(u',')),
            chosen + QStringList{main}};
}

BusyNight::StepOutcome BusyNight::roomChange(Station& s)
{
    const QStringList rooms = occupiedRooms();
    const QStringList targets = openableRooms();
    if (rooms.isEmpty() || targets.isEmpty()) return {QStringLiteral("nothing to change")};
    RoomChangeRequest r;
    // Half the time, where there is one, a room of a tag that holds another room too: a change of
    // its tag would free the tag under the other room.
    QStringList shared;
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT BFbm FROM TBFXf t WHERE (SELECT COUNT(*) FROM TBFXf o WHERE o.Bfsph = t.Bfsph) > 1 "
                                           "ORDER BY BFbm"));
    while (q.next())
        if (rooms.contains(trimmed(q.value(0)))) shared << trimmed(q.value(0));
    const bool ofSharedTag = !shared.isEmpty() && chance(50);
    r.oldRoom = pick(ofSharedTag ? shared : rooms);
    // Mostly, where there is one, a room whose charge has a refund on a guest of another group: the
    // change must refuse to delete the charge without it.
    const QStringList refundedElsewhere = roomsRefundedElsewhere(rooms);
    const bool ofRefundElsewhere = !refundedElsewhere.isEmpty() && chance(80);
    if (ofRefundElsewhere) r.oldRoom = pick(refundedElsewhere);
    r.newRoom = pick(targets);
    // Its charges go only on a change to a room of another type.
    if (ofRefundElsewhere) {
        const QString type = trimmed(s.fdm.Scalar(QStringLiteral("SELECT Bf_lx FROM BFH WHERE BF_bm = ?"), {r.oldRoom}));
        QStringList otherType;
        for (const QString& room : targets)
            if (trimmed(s.fdm.Scalar(QStringLiteral("SELECT Bf_lx FROM BFH WHERE BF_bm = ?"), {room})) != type) otherType << room;
        if (!otherType.isEmpty()) r.newRoom = pick(otherType);
    }
    const QString oldTag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {r.oldRoom}));
    r.newTag = oldTag;
    const QStringList free = freeTags();
    if (!free.isEmpty() && chance(ofSharedTag ? 70 : 40)) r.newTag = pick(free);
    static const QStringList schemes{"K0", "K1", "K2", "S3"};
    r.scheme = pick(schemes);
    r.stage1 = r.scheme == u"S3";
    r.leaveDirty = chance(30);
    r.reason = u8("换房");
    const RoomChangeResult c = ChangeRoom(s.fdm, s.op, 1, r);
    if (c.ok) m_earlierStayMark.insert(r.newRoom, m_earlierStayMark.take(r.oldRoom));
    return {QStringLiteral("change room %1 (%2) -> %3 (%4) scheme %5 -> %6")
                .arg(r.oldRoom, oldTag, r.newRoom, r.newTag, r.scheme, said(c.ok, c.message)),
            {oldTag, r.newTag}};
}

BusyNight::StepOutcome BusyNight::roomCancel(Station& s)
{
    const QStringList rooms = occupiedRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
    const QString room = pick(rooms);
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT BFid, Bfsph FROM TBFXf WHERE BFbm = ?"), {room});
    QString stay, tag;
    if (q.next()) {
        stay = trimmed(q.value(0));
        tag = trimmed(q.value(1));
    }
    if (tag.isEmpty()) tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
    // The cancel tells the stay's lines from an earlier stay's by their time. The monitor here runs
    // on a clock ahead of the server's, so its charges of the earlier stay look booked after the
    // opening: those are left out of the check.
    m_stampedAhead.clear();
    QSqlQuery ahead = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE xfsj > ?"), {s.fdm.ServerNow()});
    while (ahead.next()) m_stampedAhead.insert(trimmed(ahead.value(0)));
    m_cancelledRoom = room;
    const RoomCancelResult r = CancelRoomOpening(s.fdm, s.op, room, u8("客人要求"));
    // The first touched entry names the stay's tag, whose earlier stay the check looks after.
    return {QStringLiteral("cancel room %1 (tag %2, stay %3) -> %4").arg(room, tag, stay, said(r.ok, r.message)),
            {tag, stay}};
}

BusyNight::StepOutcome BusyNight::roomBuyOut(Station& s)
{
    const QStringList rooms = occupiedRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
    // The refunds of the timed charges a buy-out replaces, by room: they go with their charges.
    QHash<QString, QStringList> refunded;
    QStringList lines;
    QSqlQuery q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf ORDER BY Pkid"));
    while (q.next()) lines << trimmed(q.value(0));
    for (const QString& room : rooms) {
        const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
        q = s.fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE fth = ? AND Time_mode = 'JBSC' AND zdsp = '*' AND Users = ?"),
                      {tag, SystemUser});
        while (q.next()) {
            const QString charge = trimmed(q.value(0));
            for (const QString& line : lines)
                if (line.startsWith(charge + u'T')) refunded[room] << line;
        }
    }
    // The guest who had an overtime charge refunded is the one most likely to buy his room out.
    QStringList withRefunds;
    for (auto it = refunded.begin(); it != refunded.end(); ++it)
        if (!s.fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE BFbm = ? AND BFmd = 1"), {it.key()}).isValid())
            withRefunds << it.key();
    withRefunds.sort();
    QString room = !withRefunds.isEmpty() && chance(50) ? pick(withRefunds) : pick(rooms);
    // Mostly, where there is one not yet bought out, one whose charge has a refund on a guest of
    // another group.
    QStringList refundedElsewhere;
    for (const QString& other : roomsRefundedElsewhere(rooms))
        if (!s.fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE BFbm = ? AND BFmd = 1"), {other}).isValid())
            refundedElsewhere << other;
    if (!refundedElsewhere.isEmpty() && chance(80)) room = pick(refundedElsewhere);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
    const RoomCommandResult r = BuyOutRoom(s.fdm, s.op, room);
    return {QStringLiteral("buy out room %1 (%2)%3 -> %4")
                .arg(room, tag,
                     refunded.contains(room) ? QStringLiteral(" over refunded charges [%1]").arg(refunded[room].join(u','))
                                             : QString(),
                     said(r.ok, r.message)),
            {tag}};
}

BusyNight::StepOutcome BusyNight::roomCheckOut(Station& s)
{
    const QStringList rooms = occupiedRooms();
    if (rooms.isEmpty()) return {QStringLiteral("no occupied room")};
    const QString room = pick(rooms);
    const QString tag = trimmed(s.fdm.Scalar(QStringLiteral("SELECT bf_mc FROM BFH WHERE BF_bm = ?"), {room}));
    const QString mark = trimmed(s.fdm.Scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")));
    const RoomCommandResult r = CheckOutRoomWithoutSettling(s.fdm, s.op, room, 1);
    if (r.ok) m_checkedOutMark.insert(tag, mark);
    return {QStringLiteral("check out room %1 (%2) unsettled -> %3").arg(room, tag, said(r.ok, r.message)), {tag}};
}

// ---- the billing monitor ----

BusyNight::StepOutcome BusyNight::sweep(Station&)
{
    // The monitor's clock moves on by minutes or hours, now and then across a day.
    const int minutes = chance(15) ? between(600, 1800) : between(5, 240);
    m_monitorClock = m_monitorClock.addSecs(minutes * 60);
    MovedClock clock(m_monitorClock);
    // The sweep acts for the guests of the open stays: it books, and moves on, their room charges.
    QStringList stays;
    QSqlQuery q = m_monitor.Run(QStringLiteral("SELECT Bfsph FROM TBFXf"));
    while (q.next()) stays << trimmed(q.value(0));
    // The tag passes too.
    const TagRules rules = BathAndOvernightFees();
    const SweepReport report = MakeTimedChargeSweep(m_monitor, clock, rules)->BookTimedCharges();
    said(report.failures.isEmpty(), report.failures.join(QStringLiteral("; ")));
    StepOutcome out{QStringLiteral("monitor sweep at %1 (+%2 min): %3 lines%4")
                .arg(m_monitorClock.toString(QStringLiteral("MM-dd hh:mm")))
                .arg(minutes)
                .arg(report.booked)
                .arg(report.failures.isEmpty() ? QString() : QStringLiteral(", failures: ") + report.failures.join(QStringLiteral("; "))),
                    stays};
    if (!report.failures.isEmpty()) out.broken << QStringLiteral("broken: a sweep books every charge it finds");
    return out;
}
