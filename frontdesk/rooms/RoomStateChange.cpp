/*
 * Changes the state of rooms that nobody occupies and answers the lookups needed to add tags to a
 * room's group. The state change locks the room, checks it and writes it inside one transaction,
 * while the lookups are plain reads. Appending tags goes through the tag issue one tag at a time
 * and collects successes and failures side by side.
 */
#include "RoomStateChange.h"
#include "booking/BookingResult.h"
#include "booking/TagIssue.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include <QSqlQuery>

RoomStateResult SetRoomState(TFdm& fdm, const QString& roomCode, int state, const QString& note)
{
    RoomStateResult result;
    const QString room = roomCode.trimmed();
    if (room.isEmpty()) {
        result.message = StateNoRoomText.toString();
        return result;
    }
    // Declared outside the transaction so the reason outlives the throw; afterwards it separates a
    // refused change from a database failure.
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        // The lock comes before the read, otherwise another station could occupy the room between
        // the check and the update.
        LockRooms(fdm, {room});
        // COALESCE turns a null state into 0, so an invalid value is left to mean that no such
        // room exists.
        const QVariant status = fdm.Scalar(QStringLiteral("SELECT COALESCE(BF_Status, 0) FROM BFH WHERE BF_bm = ?"), {room});
        if (!status.isValid()) refusal = StateRoomMissingText.toString();
        else if (status.toInt() == 1) refusal = StateRoomInUseText.toString();
        if (!refusal.isEmpty()) throw DbError(refusal);
        // A null QString would be bound as SQL NULL, so it is replaced by an empty string.
        fdm.Run(QStringLiteral("UPDATE BFH SET BF_Status = ?, BF_Start = ?, Bf_Remark = ? WHERE BF_bm = ?"),
                {state, fdm.ServerNow(), note.isNull() ? QStringLiteral("") : note, room});
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        // A refusal is shown as it stands and leaves error empty; only other failures pass the
        // database's text on.
        result.message = refusal.isEmpty() ? tx.failureText(u"操作失败！") : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}

bool IsOccupiedRoomOfArea(TFdm& fdm, const QString& room, const QString& areaCode)
{
    return fdm.Scalar(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm = ? AND BF_Status = 1 AND BF_syd = ?"),
                      {room.trimmed(), areaCode.trimmed()})
        .isValid();
}

QString RoomGroupMainTag(TFdm& fdm, const QString& room)
{
    return fdm.Scalar(QStringLiteral("SELECT s.Deskzsp FROM Sph s JOIN TBFXf t ON s.Deskcode = t.Bfsph WHERE t.BFbm = ?"),
                      {room.trimmed()})
        .toString()
        .trimmed();
}

QStringList GroupMembersOfArea(TFdm& fdm, const QString& mainTag, const QString& areaCode)
{
    // The main tag is the row whose Deskzsp equals its own Deskcode, which the inequality leaves
    // out.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ? AND Deskzsp <> Deskcode "
                                         "AND Deskstatus = 1 AND DeskDepart = ? ORDER BY Deskcode"),
                          {mainTag, areaCode});
    QStringList tags;
    while (q.next()) tags << q.value(0).toString().trimmed();
    return tags;
}

QStringList FreeTagsOfArea(TFdm& fdm, const QString& areaCode, const QString& search)
{
    // Searching "12" gives "%12%"; an empty search gives "%%", which matches every code that is
    // not null.
    const QString pattern = u'%' + search + u'%';
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskstatus = 0 AND DeskDepart = ? "
                                         "AND (Deskcode LIKE ? OR DeskCard LIKE ? OR DeskJP LIKE ?) ORDER BY Deskcode"),
                          {areaCode, pattern, pattern, pattern});
    QStringList tags;
    while (q.next()) tags << q.value(0).toString().trimmed();
    return tags;
}

AppendTagsResult AppendTagsToGroup(TFdm& fdm, const BookingContext& context, const QString& mainTag,
                                   const QStringList& tags)
{
    AppendTagsResult result;
    for (const QString& tag : tags) {
        const BookingResult issue = IssueTag(fdm, context, tag, QStringLiteral(""), mainTag);
        if (issue) result.issued << tag;
        else result.failed << tag + QStringLiteral("：") + issue.message;
    }
    return result;
}
