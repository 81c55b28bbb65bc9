/*
 * Stores room bookings and keeps the state of the rooms in step with them. A booking is a BFYD row
 * with one BFYDRoom row per room; YDStatus 0 is valid, 1 cancelled, 2 arrived. In BFH, BF_Status 0
 * is a free room and 6 a booked one. Saving and the booking actions each run in one transaction
 * that locks the rooms before changing them, and return the codes of the rooms concerned. The
 * remaining functions read: a booking's rooms, the list query and the rooms that can be chosen.
 */
#include "RoomBookings.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include "text/ChineseToPinyin.h"
#include <QSqlQuery>

namespace {
// Each code gets its own pair of bars: A1 and B2 become "|A1||B2|". No rooms give an empty text.
QString codesText(const QStringList& rooms)
{
    QString text;
    for (const QString& r : rooms) text += u'|' + r + u'|';
    return text;
}

// Frees the booked rooms that no other valid booking holds. Returns those freed.
QStringList releaseRooms(TFdm& fdm, const QStringList& rooms, const QString& bookingId)
{
    QStringList freed;
    for (const QString& room : rooms) {
        // The booking itself is left out of the search, so its own rows can't keep its room
        // booked. Cancelled and arrived bookings don't count either, though their room rows
        // remain.
        const bool heldElsewhere =
            fdm.Scalar(QStringLiteral("SELECT r.BFYDRbm FROM BFYDRoom r JOIN BFYD b ON b.YDid = r.BFYDRid "
                                      "WHERE r.BFYDRbm = ? AND b.YDStatus = 0 AND b.YDid <> ?"),
                       {room, bookingId})
                .isValid();
        if (heldElsewhere) continue;
        // Only state 6 goes back to 0. A room in another state is left as it is and isn't counted
        // as freed.
        if (fdm.Run(QStringLiteral("UPDATE BFH SET BF_Status = 0 WHERE BF_Status = 6 AND BF_bm = ?"), {room})
                .numRowsAffected() > 0)
            freed << room;
    }
    return freed;
}
}  // namespace

QStringList RoomsOfBooking(TFdm& fdm, const QString& bookingId)
{
    QStringList rooms;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT BFYDRbm FROM BFYDRoom WHERE BFYDRid = ? ORDER BY BFYDRbm"), {bookingId});
    while (q.next()) rooms << q.value(0).toString().trimmed();
    return rooms;
}

RoomBookingResult SaveBooking(TFdm& fdm, const QString& operatorCode, const BookingInput& in)
{
    RoomBookingResult result;
    const auto refuse = [&](const char* text, RoomBookingResult::Focus focus) {
        result.message = QString::fromUtf8(text);
        result.focus = focus;
        return result;
    };
    if (in.mobile.trimmed().isEmpty()) return refuse("预订手机不能为空！", RoomBookingResult::Focus::Mobile);
    if (in.name.trimmed().isEmpty()) return refuse("预订人不能为空！", RoomBookingResult::Focus::Name);
    QString refusal;
    QString id = in.id.trimmed();
    QStringList changed;
    const TxResult tx = fdm.Transaction([&] {
        changed.clear();
        QDateTime arrival = in.arrival;
        // Drops the milliseconds, so the arrival is compared and stored in whole seconds:
        // 18:30:15.250 becomes 18:30:15. An arrival equal to the server's time is refused.
        arrival.setTime(QTime(arrival.time().hour(), arrival.time().minute(), arrival.time().second()));
        if (!arrival.isValid() || arrival <= fdm.ServerNow()) {
            refusal = QStringLiteral("预抵时间无效！");
            result.focus = RoomBookingResult::Focus::Arrival;
            // Throwing leaves the transaction before anything is written. The non-empty refusal
            // later tells this case from a database error.
            throw DbError(refusal);
        }
        if (in.rooms.isEmpty()) {
            refusal = QStringLiteral("请选择预订的房间！");
            result.focus = RoomBookingResult::Focus::Rooms;
            throw DbError(refusal);
        }
        const QStringList earlier = id.isEmpty() ? QStringList() : RoomsOfBooking(fdm, id);
        // Both the rooms now chosen and those held before are locked, because either group may
        // change state below.
        QStringList locked = in.rooms + earlier;
        LockRooms(fdm, locked);
        // These ten values fill the first ten placeholders of both the INSERT and the UPDATE, so a
        // change of order must be made in all three places.
        const SqlParams values{in.telephone.trimmed(), ChineseToPinyin(in.name, 2, 255), in.name.trimmed(),
                               in.mobile.trimmed(), in.guests, arrival, in.lapseMinutes, in.warnMinutes,
                               in.remark.trimmed(), in.method.trimmed()};
        if (id.isEmpty()) {
            id = fdm.NextDocNumber(QStringLiteral("YDid"), QStringLiteral("BFYD"), QStringLiteral(""),
                                   fdm.ServerNow().toString(QStringLiteral("yyMMdd")));
            fdm.Run(QStringLiteral("INSERT INTO BFYD (YDTel, Ydjp, YDname, YDPhone, YDRs, YDReach, YDUndo, YDwake, YDRemark, "
                                   "YDFS, YDid, YDStatus, YDUser, YDsj, YDld) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0)"),
                    values + SqlParams{id, operatorCode.trimmed(), fdm.ServerNow()});
        } else {
            // An edit leaves the status, the operator, the entry time and YDld as first stored.
            fdm.Run(QStringLiteral("UPDATE BFYD SET YDTel = ?, Ydjp = ?, YDname = ?, YDPhone = ?, YDRs = ?, YDReach = ?, "
                                   "YDUndo = ?, YDwake = ?, YDRemark = ?, YDFS = ? WHERE YDid = ?"),
                    values + SqlParams{id});
            fdm.Run(QStringLiteral("DELETE FROM BFYDRoom WHERE BFYDRid = ?"), {id});
            // The room rows are rewritten from scratch, but only rooms no longer chosen are
            // released. Changing A1, A2 to A2, A3 releases A1 alone; A2 stays in state 6
            // throughout.
            QStringList dropped;
            for (const QString& r : earlier)
                if (!in.rooms.contains(r)) dropped << r;
            changed << releaseRooms(fdm, dropped, id);
        }
        for (const QString& room : in.rooms) {
            fdm.Run(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, ?)"), {id, room});
            // A room taken meanwhile keeps its state.
            fdm.Run(QStringLiteral("UPDATE BFH SET BF_Status = 6 WHERE BF_Status = 0 AND BF_bm = ?"), {room});
            // Reported even when the UPDATE matched no row, so every chosen room is in the result,
            // along with the dropped rooms that were really freed.
            changed << room;
        }
    });
    result.ok = tx.ok;
    if (tx.ok) {
        result.id = id;
        result.rooms = codesText(changed);
    } else {
        // A refusal carries its own text and no error; a database failure carries the general text
        // and the error.
        result.message = refusal.isEmpty() ? tx.failureText(BookingSaveFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}

RoomBookingResult ApplyBookingAction(TFdm& fdm, const QString& operatorCode, const QString& id, BookingAction action)
{
    RoomBookingResult result;
    QString refusal;
    QStringList changed;
    const TxResult tx = fdm.Transaction([&] {
        QSqlQuery booking = fdm.Run(QStringLiteral("SELECT COALESCE(YDld, 0), YDPhone, YDStatus FROM BFYD WHERE YDid = ?"), {id});
        // No refusal is set here, so a vanished booking is reported like a database failure.
        if (!booking.next()) throw DbError(QStringLiteral("booking %1 is gone").arg(id));
        // YDld other than 0 blocks deletion only; cancelling and arrival still go through. NULL
        // counts as 0.
        if (action == BookingAction::Delete && booking.value(0).toInt() != 0) {
            refusal = BookingLockedText.toString();
            throw DbError(refusal);
        }
        const QString phone = booking.value(1).toString().trimmed();
        const bool valid = booking.value(2).toInt() == 0;
        // A booking already cancelled or arrived no longer holds its rooms, so none are locked,
        // released or reported for it.
        const QStringList rooms = valid ? RoomsOfBooking(fdm, id) : QStringList();
        LockRooms(fdm, rooms);
        QString verb;
        switch (action) {
        case BookingAction::Delete:
            fdm.Run(QStringLiteral("DELETE FROM BFYD WHERE YDid = ?"), {id});
            fdm.Run(QStringLiteral("DELETE FROM BFYDRoom WHERE BFYDRid = ?"), {id});
            verb = QStringLiteral("删除");
            break;
        case BookingAction::Cancel:
            fdm.Run(QStringLiteral("UPDATE BFYD SET YDStatus = 1 WHERE YDid = ?"), {id});
            verb = QStringLiteral("取消");
            break;
        case BookingAction::Arrive:
            fdm.Run(QStringLiteral("UPDATE BFYD SET YDStatus = 2 WHERE YDid = ?"), {id});
            verb = QStringLiteral("预订抵达");
            break;
        }
        // Runs after the booking has been removed or has lost status 0. A room that another valid
        // booking also holds stays booked, yet is still listed in the result.
        releaseRooms(fdm, rooms, id);
        changed = rooms;
        // Operator 7 cancelling the booking of phone 555 logs "7取消555的预订信息！".
        WriteSystemLog(fdm, operatorCode, operatorCode.trimmed() + verb + phone + QStringLiteral("的预订信息！"),
                       QStringLiteral("XGSC"));
    });
    result.ok = tx.ok;
    if (tx.ok) {
        result.id = id;
        result.rooms = codesText(changed);
    } else {
        result.message = refusal.isEmpty() ? tx.failureText(BookingActionFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}

// The caller binds the status first and then, only when the keyword isn't blank, five LIKE
// patterns. The keyword itself is never put into the text, so any wildcards belong in the bound
// values.
QString BookingListSql(const QString& keyword)
{
    QString sql = QStringLiteral("SELECT YDid, YDPhone, YDTel, YDname, YDRs, YDReach, YDUndo, YDwake, YDRemark, YDFS, "
                                 "YDStatus, YDld FROM BFYD WHERE YDStatus = ?");
    if (!keyword.trimmed().isEmpty())
        sql += QStringLiteral(" AND (YDTel LIKE ? OR YDname LIKE ? OR Ydjp LIKE ? OR YDRemark LIKE ? OR YDPhone LIKE ?)");
    return sql + QStringLiteral(" ORDER BY YDid");
}

QList<QPair<QString, QString>> BookableRooms(TFdm& fdm, const QString& bookingId)
{
    QList<QPair<QString, QString>> rooms;
    // The booking's own rooms are offered whatever their state, since state 6 would otherwise hide
    // them while it is edited. They come first, then the free ones, each group sorted by type name
    // and room code. Without an id only free rooms are returned.
    const QStringList own = bookingId.isEmpty() ? QStringList() : RoomsOfBooking(fdm, bookingId);
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT h.BF_bm, b.BFLB_mc, h.BF_Status FROM BFH h JOIN BFLB b ON b.BFLb_id = h.Bf_lx "
                                         "ORDER BY b.BFLB_mc, h.BF_bm"));
    QList<QPair<QString, QString>> free;
    while (q.next()) {
        const QString room = q.value(0).toString().trimmed();
        const QPair<QString, QString> entry{room, q.value(1).toString().trimmed()};
        if (own.contains(room)) rooms << entry;
        else if (q.value(2).toInt() == 0) free << entry;
    }
    return rooms + free;
}
