/*
 * Takes back a room opening as if it had not happened, leaving a cancel record and a log entry.
 * CancelRoomOpening works in one transaction: lock the room, check its state, time limit and
 * reason, lock the tag group, then record, delete lines, clear the room and stay, and last decide
 * whether the tag can be freed. The order matters, because later steps read rows that earlier ones
 * must have left intact or already removed. A refusal at any point throws, and its text and window
 * flag are held outside the transaction.
 */
#include "RoomCancel.h"
#include "RoomDeposits.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include "tags/TagRows.h"
#include <QSqlQuery>

// No row means no limit, while a row with a null value counts as 0 minutes and refuses the cancel
// once the server clock is past the opening second.
std::optional<int> CancelLimitMinutes(TFdm& fdm)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT COALESCE(Intvalue, 0) FROM xtcs WHERE code = ?"), {QStringLiteral("KFTF")});
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

RoomCancelResult CancelRoomOpening(TFdm& fdm, const QString& operatorCode, const QString& roomCode, const QString& reason)
{
    RoomCancelResult result;
    const QString room = roomCode.trimmed();
    if (room.isEmpty()) {
        result.closeWindow = true;
        result.message = CancelNoRoomText.toString();
        return result;
    }
    QString refusal;
    bool closeWindow = false;
    const TxResult tx = fdm.Transaction([&] {
        const auto refuse = [&](const QString& message, bool close) {
            refusal = message;
            closeWindow = close;
            throw DbError(message);
        };
        LockRooms(fdm, {room});
        QSqlQuery roomRow = fdm.Run(QStringLiteral("SELECT COALESCE(BF_Status, 0), BF_Start, bf_mc FROM BFH WHERE BF_bm = ?"), {room});
        if (!roomRow.next()) refuse(CancelRoomMissingText.toString(), true);
        if (roomRow.value(0).toInt() != 1) refuse(CancelRoomNotOpenText.toString(), true);
        const QDateTime opened = roomRow.value(1).toDateTime();
        const QString roomTag = roomRow.value(2).toString().trimmed();
        if (const std::optional<int> minutes = CancelLimitMinutes(fdm)) {
            // Milliseconds are dropped, so an opening at 14:00:30.700 with a limit of 10 minutes
            // can be cancelled up to 14:10:30 exactly.
            QDateTime openedToSecond = opened;
            openedToSecond.setTime(QTime(opened.time().hour(), opened.time().minute(), opened.time().second()));
            // An opening with no valid start time is not limited.
            if (opened.isValid() && fdm.ServerNow() > openedToSecond.addSecs(qint64(*minutes) * 60))
                refuse(QStringLiteral("该房已超过%1分,不能允许被取消！").arg(*minutes), false);
        }
        // The window stays open on this refusal, so a reason can still be entered.
        if (reason.trimmed().isEmpty()) refuse(CancelNoReasonText.toString(), false);

        // The stay's own tag; a room made occupied by hand has no stay, then the room's tag.
        QString tag = fdm.Scalar(QStringLiteral("SELECT Bfsph FROM TBFXf WHERE BFbm = ?"), {room}).toString().trimmed();
        if (tag.isEmpty()) tag = roomTag;
        // With no tag the group is empty: no line is deleted and the freeing of the tag is
        // skipped.
        const QStringList group = tag.isEmpty() ? QStringList() : LockTagGroup(fdm, tag);

        // Copies operator, tag and start out of the room row, so it must run before the update
        // that clears them.
        fdm.Run(QStringLiteral("INSERT INTO KF_Cance (KHbm, qxsj, Qxyy, QxUser, KFczy, Kfsph, KFsj) "
                               "SELECT BF_bm, ?, ?, ?, BF_Czy, bf_mc, BF_Start FROM BFH WHERE BF_bm = ?"),
                {fdm.ServerNow(), reason, operatorCode.trimmed(), room});
        // The stay's lines go: those of the group that carry the room and those of the stay's
        // tag that carry no room, booked since the opening. Lines of an earlier stay of the
        // room (checked out without settling) are still owed and stay.
        const QString sinceOpening = QStringLiteral("xfsj >= COALESCE((SELECT BF_Start FROM BFH WHERE BF_bm = ?), xfsj)");
        // When the room has no BF_Start, the date filter compares xfsj with itself and lines of
        // any date match.
        const auto deleteLines = [&](const QString& where, const SqlParams& params) {
            const LineDeletion deleted = DeleteOpenLinesWithTheirRefunds(fdm, group, where, params);
            if (deleted == LineDeletion::RefundSettled) refuse(CancelRefundSettledText.toString(), false);
            if (deleted == LineDeletion::RefundElsewhere) refuse(CancelRefundElsewhereText.toString(), false);
        };
        // The room is bound twice, once for Bfbh and once for the subquery that reads its opening
        // time.
        for (const QString& member : group)
            deleteLines(QStringLiteral("fth = ? AND Bfbh = ? AND %1").arg(sinceOpening), {member, room, room});
        if (!tag.isEmpty())
            deleteLines(QStringLiteral("fth = ? AND COALESCE(Bfbh, '') = '' AND %1").arg(sinceOpening), {tag, room});
        // Must follow the line deletions, whose date filter reads BF_Start from this row.
        fdm.Run(QStringLiteral("UPDATE BFH SET BF_Start = NULL, BF_Status = 0, bf_mc = '', BF_Czy = '' WHERE BF_bm = ?"), {room});
        // Must come before the check below, or the cancelled stay would itself count as holding
        // the tag.
        fdm.Run(QStringLiteral("DELETE FROM TBFXf WHERE BFbm = ?"), {room});

        // The tag is freed only when nothing else holds it: no other open stay and no line
        // left; its open deposits must have been handed back.
        const bool tagStillHeld =
            tag.isEmpty() || fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE Bfsph = ?"), {tag}).isValid() ||
            fdm.Scalar(QStringLiteral("SELECT 1 FROM TLbxf WHERE fth = ?"), {tag}).isValid();
        if (!tagStillHeld) {
            if (!ClearHandedBackDeposits(fdm, tag)) refuse(CancelDepositsOpenText.toString(), false);
            // A tag the back office stopped is not handed the group: it is left alone.
            LeaveStoppedMembers(fdm, tag);
            // Finds rows only when the tag is the main tag of others: if 101 leads 102 and 103,
            // then 102 takes over. A plain member has nothing to hand on.
            QSqlQuery others = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ? AND Deskcode <> Deskzsp "
                                                      "ORDER BY Deskcode"),
                                       {tag});
            if (others.next()) {
                const QString newMain = others.value(0).toString().trimmed();
                // Lines of the remaining members name the main tag in xfhb, so they have to follow
                // the new one.
                fdm.Run(QStringLiteral("UPDATE TLbxf SET xfhb = ? WHERE xfhb = ?"), {newMain, tag});
                fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ?"), {newMain, tag});
            }
            // Runs after the handover, which also moved a main tag's own row under the new main;
            // this makes the tag its own main again.
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                                   "ktr = '', Remark = '' WHERE Deskcode = ?"),
                    {QStringLiteral("空闲"), tag});
        }
        WriteSystemLog(fdm, operatorCode, QStringLiteral("取消客房 ") + room + QStringLiteral(";原因:") + reason.trimmed(),
                       QStringLiteral("SCXG"));
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        // A database failure leaves this false; only a missing room or one that is not open sets
        // it inside the transaction.
        result.closeWindow = closeWindow;
        result.message = refusal.isEmpty() ? tx.failureText(CancelFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}
