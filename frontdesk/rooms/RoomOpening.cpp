#include "RoomOpening.h"
#include "RoomCharge.h"
#include "booking/BookingResult.h"
#include "booking/ConsumptionLine.h"
#include "booking/LineId.h"
#include "booking/TagIssue.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "tags/TagRows.h"
#include <QSet>
#include <QSqlQuery>
#include <optional>

namespace {
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The first timed charge of a room as the scheme and the form's boxes decide it.
struct FirstCharge {
    bool drawn = false;       // a period was charged: the clocks run to its end
    QString item;             // may be empty: nothing is booked
    int hours = 0;
    QString mode;             // "JBSC" or "MD"
    int feeKind = 1;          // Time_fee
    bool bySystem = false;    // stage lines are booked as "系统"
    bool buyOut = false;      // the stay's buy-out flag
    int stage = 0;            // kfsdsc
};

FirstCharge chooseCharge(const RoomScheme& s, const RoomOpeningRequest& r)
{
    FirstCharge c;
    c.buyOut = r.buyOut;
    if (r.stage1 && !s.basicItem.isEmpty()) c.stage = 1;
    else if (r.stage2 && !s.middleItem.isEmpty()) c.stage = 2;
    else if (r.stage3 && !s.buyOutItem.isEmpty()) c.stage = 3;
    if (!s.found) return c;
    if (r.stage1 || r.stage2 || r.stage3) {
        c.buyOut = s.stageBuyOut;
        c.drawn = true;
        c.mode = QStringLiteral("JBSC");
        c.bySystem = true;
        if (c.stage == 0) throw DbError(QStringLiteral("the ticked stage has no item"));
        c.item = c.stage == 1 ? s.basicItem : c.stage == 2 ? s.middleItem : s.buyOutItem;
        c.hours = c.stage == 1 ? s.basicHours : c.stage == 2 ? s.middleHours : s.buyOutHours;
        return c;
    }
    if (!s.kind || *s.kind > 0) return c;  // kinds 1 and 2: billed by the monitor alone
    if (r.buyOut) {
        if (s.buyOutItem.isEmpty()) return c;
        c = {true, s.buyOutItem, s.buyOutHours, QStringLiteral("MD"), 2, false, true, c.stage};
        return c;
    }
    c.drawn = true;
    c.mode = QStringLiteral("JBSC");
    c.item = s.basicItem;
    c.hours = s.basicHours;
    return c;
}

QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s.trimmed(); }

// The opening's times: now on the server's clock, the planned leave and the reminder as typed.
struct OpeningTimes {
    QDateTime open;
    QDateTime plannedLeave;
    int reminderMinutes = 0;
};

OpeningTimes readTimes(TFdm& fdm, const RoomOpeningRequest& request)
{
    OpeningTimes t;
    bool minutesOk = false;
    t.reminderMinutes = request.reminderMinutes.trimmed().toInt(&minutesOk);
    if (!minutesOk) throw DbError(QStringLiteral("reminder minutes are not a whole number"));
    t.open = fdm.ServerNow();
    t.plannedLeave = t.open;
    if (request.reminderOn) {
        t.plannedLeave = QDateTime::fromString(request.plannedLeave.trimmed(), DateTimeFormat);
        if (!t.plannedLeave.isValid()) throw DbError(QStringLiteral("planned leave is not a date-time"));
    }
    return t;
}

// Under the lock: every room exists, is free (or being cleaned) and is named once; else the
// refusal, thrown.
void checkRooms(TFdm& fdm, const QStringList& rooms, QString& refusal)
{
    for (const QString& room : rooms) {
        const QVariant status = fdm.Scalar(QStringLiteral("SELECT COALESCE(BF_Status, 0) FROM BFH WHERE BF_bm = ?"), {room});
        if (!status.isValid()) refusal = room + QStringLiteral("客房不存在，不能开房！");
        else if (status.toInt() == 1) refusal = room + QStringLiteral("客房已被占用，不能开房！");
        else if (status.toInt() != 0 && status.toInt() != 5) refusal = room + QStringLiteral("客房当前状态不能开房！");
        if (!refusal.isEmpty()) throw DbError(refusal);
    }
    if (rooms.size() != QSet<QString>(rooms.begin(), rooms.end()).size()) {
        refusal = QStringLiteral("同一客房不能重复开房！");
        throw DbError(refusal);
    }
}

// The tags join the group of the first tag: a tag already in use leads its own group or
// belongs to another tag's, and the rooms' charges are billed with that group.
QString groupOf(TFdm& fdm, const QString& mainTag)
{
    QSqlQuery first = fdm.Run(QStringLiteral("SELECT COALESCE(Deskstatus, 0), Deskzsp FROM Sph WHERE Deskcode = ?"), {mainTag});
    if (first.next() && first.value(0).toInt() != 0 && !first.value(1).toString().trimmed().isEmpty())
        return first.value(1).toString().trimmed();
    return mainTag;
}

// A free tag issued into the group with its admission items (their ids added to lineIds); a
// tag in use stays as it is; a tag that does not exist: the refusal, thrown.
void issueTag(TFdm& fdm, const RoomOpeningContext& context, const QString& tag, const QString& groupMain,
              const QString& room, const QDateTime& openTime, QStringList& lineIds, QString& refusal)
{
    QSqlQuery tagRow = fdm.Run(QStringLiteral("SELECT Deskkind, COALESCE(Deskstatus, 0) FROM Sph WHERE Deskcode = ?"), {tag});
    if (!tagRow.next()) {
        refusal = tag + QStringLiteral("手牌不存在，不能开房！");
        throw DbError(refusal);
    }
    const QString kind = tagRow.value(0).toString().trimmed();
    // A free tag is issued with the room; any other must be a guest's: a room on a tag
    // the back office stopped (or a lost one) would hand the stay to the next guest.
    if (tagRow.value(1).toInt() != TagState::Free && !TagServesGuest(fdm, tag)) {
        refusal = tag + RoomTagStateText.toString();
        throw DbError(refusal);
    }
    if (tagRow.value(1).toInt() != TagState::Free) return;
    fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 1, Deskusing = ?, Deskstart = ?, Deskzsp = ?, ktr = ?, "
                           "Remark = ?, yzsj = ?, gyfsj = ? WHERE Deskcode = ?"),
            {QStringLiteral("占用"), openTime, groupMain, text(context.OperatorCode), QStringLiteral("联合发牌"), openTime,
             openTime, tag});
    const BookingContext booking{context.OperatorCode, QString(), false};
    lineIds << BookAdmissionItems(fdm, booking, tag, kind, groupMain, openTime, room);
}

// The room opened for the tag: its state, the first timed charge (its id added to lineIds),
// the tag's open lines moved to it and the stay written. Returns the stay's id.
QString openRoom(TFdm& fdm, const RoomOpeningContext& context, const RoomOpeningRequest& request,
                 const OpeningTimes& times, const QString& tag, const QString& room, QStringList& lineIds)
{
    const QString scheme = text(request.scheme);
    const QDateTime& openTime = times.open;
    QString chargeMain = fdm.Scalar(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {tag}).toString().trimmed();
    if (chargeMain.isEmpty()) chargeMain = tag;

    fdm.Run(QStringLiteral("UPDATE BFH SET BF_Start = ?, BF_Status = 1, bf_mc = ?, BF_Fee = ?, Bf_yl = ?, "
                           "BF_ylzt = ?, BF_wake = ?, Bf_Remark = ? WHERE BF_bm = ?"),
            {openTime, tag, scheme, times.plannedLeave, request.reminderOn ? 1 : 0, times.reminderMinutes,
             text(request.remark), room});
    const QString roomType = fdm.Scalar(QStringLiteral("SELECT Bf_lx FROM BFH WHERE BF_bm = ?"), {room}).toString().trimmed();

    const FirstCharge charge = chooseCharge(ReadRoomScheme(fdm, scheme), request);
    QDateTime clock = openTime;
    if (charge.drawn) {
        const QString lineId = DrawLineId(fdm);
        if (BookRoomCharge(fdm, {lineId, tag, chargeMain, room, scheme, charge.item, charge.mode, charge.feeKind,
                                 charge.bySystem ? SystemUser : context.OperatorCode, openTime}))
            lineIds << lineId;
        clock = openTime.addSecs(qint64(charge.hours) * 3600);
    }
    // The tag's open lines join the room; lines of another room the tag holds keep theirs.
    fdm.Run(QStringLiteral("UPDATE TLbxf SET Bfbh = ? WHERE fth = ? AND COALESCE(Bfbh, '') = ''"), {room, tag});

    // The stay number comes from the line series and advances it: one above the first charge.
    const QString stayId = DrawLineId(fdm);
    const int buyOut = charge.buyOut ? 1 : 0;
    fdm.Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, KFsj, BFCzy, Bflx, BFsyd, Bfsph, BFmd, BFTJ, TJsj, djh, "
                           "BFFwGh, BFFwxm, BfKH, KHZJ, KHZJHM, KHTEL, BFBZ, BFzdh, Bfjb, BFrj, BFjbbc, Jssj, "
                           "Fr_sj, KFmd, kfsdsc, KFsdtz, Kfsdsj, FrTsj) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, '*', ?, ?, ?, ?, 0, ?, ?)"),
            {stayId, room, openTime, text(context.OperatorCode), roomType, text(context.StationCode), tag, buyOut,
             openTime, text(request.voucher), text(request.staffNumber), text(request.staffName),
             text(request.guestName), text(request.idKind), text(request.idNumber), text(request.telephone),
             text(request.remark), openTime, openTime, clock, clock, buyOut, charge.stage, openTime, clock});
    return stayId;
}
}  // namespace

QString StaffName(TFdm& fdm, const QString& staffNumber)
{
    if (staffNumber.trimmed().isEmpty()) return {};
    return fdm.Scalar(QStringLiteral("SELECT ygxm FROM ygzl WHERE yggh = ?"), {staffNumber.trimmed()}).toString().trimmed();
}

RoomOpeningResult OpenRoomWithTags(TFdm& fdm, const RoomOpeningContext& context, const RoomOpeningRequest& request)
{
    RoomOpeningResult result;
    if (request.rows.isEmpty() || request.rows.first().tag.trimmed().isEmpty()) {
        result.message = RoomOpenFailedText.toString();
        return result;
    }
    QStringList tags, rooms;
    for (const RoomOpeningRow& row : request.rows) {
        tags << row.tag.trimmed();
        if (!row.room.trimmed().isEmpty()) rooms << row.room.trimmed();
    }
    QString refusal;
    QStringList lineIds, stayIds;
    const TxResult tx = fdm.Transaction([&] {
        lineIds.clear();
        stayIds.clear();
        const OpeningTimes times = readTimes(fdm, request);
        // Rooms first, then the tags with the group they join; then the state under the lock.
        LockRooms(fdm, rooms);
        LockTagGroups(fdm, tags);
        checkRooms(fdm, rooms, refusal);
        const QString groupMain = groupOf(fdm, tags.first());
        // The first tag's group must be a guest's: a stopped tag heads none.
        if (groupMain != tags.first() && !TagMayJoinGroups(fdm, groupMain)) {
            refusal = tags.first() + RoomTagStateText.toString();
            throw DbError(refusal);
        }
        for (int i = 0; i < request.rows.size(); ++i) {
            const QString room = request.rows.at(i).room.trimmed();
            issueTag(fdm, context, tags.at(i), groupMain, room, times.open, lineIds, refusal);
            if (!room.isEmpty()) stayIds << openRoom(fdm, context, request, times, tags.at(i), room, lineIds);
        }
    });
    result.ok = tx.ok;
    if (tx.ok) {
        result.lineIds = lineIds;
        result.stayIds = stayIds;
    } else {
        result.message = refusal.isEmpty() ? tx.failureText(RoomOpenFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}
