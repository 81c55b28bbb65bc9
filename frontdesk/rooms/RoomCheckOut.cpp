/*
 * Closes a room's stay without billing it. CheckOutRefusal only reads the room's status, so it can
 * be asked before the operator confirms, and the check-out asks it again under the room lock. The
 * stay is then stamped, copied to the archive table and deleted from the open one before the room
 * itself is released. A throw at any step undoes the whole transaction.
 */
#include "RoomCheckOut.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include <QSqlQuery>

QString CheckOutRefusal(TFdm& fdm, const QString& room)
{
    // COALESCE makes a NULL status 0, which reads as not open; an invalid value is thus left to
    // mean that no such room exists.
    const QVariant status = fdm.Scalar(QStringLiteral("SELECT COALESCE(BF_Status, 0) FROM BFH WHERE BF_bm = ?"), {room});
    if (!status.isValid()) return room + QStringLiteral("不存在！");
    if (status.toInt() != 1) return CheckOutNotOpenText.toString();
    return {};
}

RoomCommandResult CheckOutRoomWithoutSettling(TFdm& fdm, const QString& operatorCode, const QString& roomCode,
                                              int dirtyRoomSetting)
{
    const QString room = roomCode.trimmed();
    RoomCommandResult result;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        LockRooms(fdm, {room});
        // Another till may have checked the room out since the cashier chose it.
        refusal = CheckOutRefusal(fdm, room);
        if (!refusal.isEmpty()) throw DbError(refusal, QStringLiteral("room %1 is no longer open").arg(room));
        const QDateTime now = fdm.ServerNow();
        // Stamped before the copy, so the archived row carries the check-out time; no row touched
        // means there is no stay to archive.
        if (fdm.Run(QStringLiteral("UPDATE TBFXf SET BFzdh = '', Bfjb = ?, BFrj = ?, BFJz = ? WHERE BFbm = ?"),
                    {now, now, now, room})
                .numRowsAffected() < 1)
            throw DbError(QStringLiteral("room %1 has no stay").arg(room));
        // SELECT * pairs columns by position, so BFXf and TBFXf must keep the same columns in the
        // same order.
        fdm.Run(QStringLiteral("INSERT INTO BFXf SELECT * FROM TBFXf WHERE BFbm = ?"), {room});
        fdm.Run(QStringLiteral("DELETE FROM TBFXf WHERE BFbm = ?"), {room});
        // Status 5 is a dirty room and 0 a free one; opening a room accepts both.
        fdm.Run(QStringLiteral("UPDATE BFH SET BF_Start = ?, BF_Status = ?, bf_mc = '', BF_Czy = '' WHERE BF_bm = ?"),
                {now, dirtyRoomSetting != 0 ? 5 : 0, room});
        WriteSystemLog(fdm, operatorCode, QStringLiteral("退房 ") + room, QStringLiteral("SCXG"));
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        // A refusal found under the lock is shown as it stands; other failures get the general
        // text.
        result.message = refusal.isEmpty() ? tx.failureText(RoomCommandFailedText) : refusal;
        result.error = tx.error;
    }
    return result;
}
