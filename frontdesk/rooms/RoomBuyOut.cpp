/*
 * Turns an open stay into a buy-out: the billing passes' basic-time lines give way to one buy-out
 * charge, and the stay's clocks move to the end of the bought hours. BuyOutRefusal only reads;
 * BuyOutRoom asks it again once the room and its tag group are locked. All writes share one
 * transaction, which a refusal leaves by exception, its text kept outside for the result.
 */
#include "RoomBuyOut.h"
#include "RoomCharge.h"
#include "booking/LineId.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include <QSqlQuery>

QString BuyOutRefusal(TFdm& fdm, const QString& room)
{
    // The status test sits in the query, so an unknown room and a room in another state both give
    // no row and the same answer.
    if (!fdm.Scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ? AND BF_Status = 1"), {room}).isValid())
        return BuyOutNotOpenText.toString();
    if (fdm.Scalar(QStringLiteral("SELECT BFmd FROM TBFXf WHERE BFbm = ? AND BFmd = 1"), {room}).isValid())
        return BuyOutAlreadyText.toString();
    return {};
}

RoomCommandResult BuyOutRoom(TFdm& fdm, const QString& operatorCode, const QString& roomCode)
{
    const QString room = roomCode.trimmed();
    RoomCommandResult result;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        const auto refuse = [&](const QString& message) {
            // Stored before the throw: a filled text later tells a refusal from a database
            // failure.
            refusal = message;
            throw DbError(message);
        };
        LockRooms(fdm, {room});
        QSqlQuery stay = fdm.Run(QStringLiteral("SELECT t.Bfsph, t.KFsj FROM TBFXf t "
                                                "JOIN Sph s ON s.Deskcode = t.Bfsph WHERE t.BFbm = ?"),
                                 {room});
        const bool hasStay = stay.next();
        const QString tag = hasStay ? stay.value(0).toString().trimmed() : QString();
        const QStringList group = tag.isEmpty() ? QStringList() : LockTagGroup(fdm, tag);
        const QString refused = BuyOutRefusal(fdm, room);
        if (!refused.isEmpty()) refuse(refused);
        // The join drops a stay whose tag has no Sph row, so an open room can still arrive here
        // without a stay.
        if (!hasStay) refuse(BuyOutNotOpenText.toString());
        const QDateTime opened = stay.value(1).toDateTime();
        // The group as it stands under its lock: the tag may have left the group it was in when
        // the stay was read.
        const QString mainTag =
            fdm.Scalar(QStringLiteral("SELECT Deskzsp FROM Sph WHERE Deskcode = ?"), {tag}).toString().trimmed();

        // The scheme of the room's type, not the one the room was opened with.
        const QString typeScheme =
            fdm.Scalar(QStringLiteral("SELECT f.Time_code FROM BFH h JOIN BFLB b ON b.BFLb_id = h.Bf_lx "
                                      "JOIN Time_Fee f ON f.Time_code = b.BFLB_Jf WHERE h.BF_bm = ?"),
                       {room})
                .toString()
                .trimmed();
        // The joins are inner: a type with no scheme, or with a code that Time_Fee lacks, ends
        // here.
        if (typeScheme.isEmpty()) refuse(room + QStringLiteral("不支持设置为买断！"));
        const RoomScheme scheme = ReadRoomScheme(fdm, typeScheme);
        // Counted from the opening, not from now: a room opened at 14:00 with 12 buy-out hours
        // ends at 02:00 the next day, however late the buy-out is set.
        const QDateTime end = opened.addSecs(qint64(scheme.buyOutHours) * 3600);

        const QString lineId = DrawLineId(fdm);
        fdm.Run(QStringLiteral("UPDATE TBFXf SET BFmd = 1, Kfsdsj = TJsj, Jssj = ?, Fr_sj = ?, FrTsj = ?, kfsdsc = 0 "
                               "WHERE BFbm = ?"),
                {end, end, end, room});
        // The charges go with their refunds: a refund left behind would pay back what is no
        // longer charged.
        const LineDeletion deleted = DeleteOpenLinesWithTheirRefunds(
            fdm, group, QStringLiteral("fth = ? AND Time_mode = 'JBSC' AND zdsp = '*' AND Users = ?"), {tag, SystemUser});
        // The filter takes only lines under SystemUser; a basic-time line booked in an operator's
        // name is not matched.
        if (deleted == LineDeletion::RefundSettled) refuse(BuyOutRefundSettledText.toString());
        if (deleted == LineDeletion::RefundElsewhere) refuse(BuyOutRefundElsewhereText.toString());
        BookRoomCharge(fdm, {lineId, tag, mainTag, room, scheme.code, scheme.buyOutItem, QStringLiteral("MD"), 2,
                              operatorCode.trimmed(), opened});
    });
    result.ok = tx.ok;
    if (tx.ok) {
        result.message = room + QStringLiteral("设置买断成功！");
    } else {
        result.message = refusal.isEmpty() ? tx.failureText(room + QStringLiteral("设置买断失败！")) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}
