#include "RoomChange.h"
#include "RoomCharge.h"
#include "booking/LineId.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include <QSqlQuery>

namespace {
using Focus = RoomChangeResult::Focus;

struct Refusal {
    QString message;
    bool tip = true;
    Focus focus = Focus::None;
};

QString typeNameOf(TFdm& fdm, const QString& room)
{
    return fdm.Scalar(QStringLiteral("SELECT b.BFLB_mc FROM BFH h JOIN BFLB b ON b.BFLb_id = h.Bf_lx WHERE h.BF_bm = ?"),
                      {room})
        .toString()
        .trimmed();
}

// The first period booked again under the new scheme, as the opening books it.
struct Rebill {
    QString item, mode = QStringLiteral("JBSC"), users;
    int feeKind = 1, hours = 0, stage = 0;
    bool booked = false;  // a period was charged: the clocks run to its end
};

Rebill chooseRebill(const RoomScheme& s, const RoomChangeRequest& r, const QString& operatorCode)
{
    Rebill b;
    b.users = operatorCode;
    if (!s.found) return b;
    if (s.isStageKind()) {
        if (r.stage1 && !s.basicItem.isEmpty()) b.stage = 1;
        else if (r.stage2 && !s.middleItem.isEmpty()) b.stage = 2;
        else if (r.stage3 && !s.buyOutItem.isEmpty()) b.stage = 3;
        if (b.stage == 0) throw DbError(QStringLiteral("no ticked stage has an item"));
        b.item = b.stage == 1 ? s.basicItem : b.stage == 2 ? s.middleItem : s.buyOutItem;
        b.hours = b.stage == 1 ? s.basicHours : b.stage == 2 ? s.middleHours : s.buyOutHours;
        b.users = SystemUser;  // stage lines are the stage passes' own, as at opening
        b.booked = true;
        return b;
    }
    if (!s.kind || *s.kind > 0) return b;  // kinds 1, 2 and 5 without stage boxes: the monitor bills
    if (r.buyOut) {
        if (s.buyOutItem.isEmpty()) return b;
        b.item = s.buyOutItem;
        b.mode = QStringLiteral("MD");
        b.feeKind = 2;
        b.hours = s.buyOutHours;
    } else {
        b.item = s.basicItem;
        b.hours = s.basicHours;
    }
    b.booked = true;
    return b;
}
}  // namespace

RoomChangeResult ChangeRoom(TFdm& fdm, const QString& operatorCode, int dirtyRoomSetting, const RoomChangeRequest& r)
{
    RoomChangeResult result;
    const QString oldRoom = r.oldRoom.trimmed();
    const QString newRoom = r.newRoom.trimmed();
    const QString newTagTyped = r.newTag.trimmed();
    if (newRoom.isEmpty()) {
        result.message = QStringLiteral("新房间号不能为空！");
        result.focus = Focus::NewRoom;
        return result;
    }
    if (newTagTyped.isEmpty()) {
        result.message = QStringLiteral("新手牌号不能为空！");
        result.focus = Focus::NewTag;
        return result;
    }
    std::optional<Refusal> refusal;
    QString oldTag;
    const TxResult tx = fdm.Transaction([&] {
        const auto refuse = [&](const QString& message, Focus focus) {
            refusal = Refusal{message, true, focus};
            throw DbError(message);
        };
        LockRooms(fdm, {oldRoom, newRoom});
        oldTag = fdm.Scalar(QStringLiteral("SELECT Bfsph FROM TBFXf WHERE BFbm = ?"), {oldRoom}).toString().trimmed();
        const QStringList lockedTags =
            LockTagGroups(fdm, oldTag.isEmpty() ? QStringList{newTagTyped} : QStringList{oldTag, newTagTyped});

        QSqlQuery old = fdm.Run(QStringLiteral("SELECT Bf_Remark, BF_Start FROM BFH WHERE BF_bm = ? AND BF_Status = 1"),
                                {oldRoom});
        if (!old.next() || oldTag.isEmpty()) refuse(QStringLiteral("此操作不能进行！"), Focus::None);
        const QVariant oldRemark = old.value(0);
        const QVariant oldStart = old.value(1);
        const QVariant newStatus =
            fdm.Scalar(QStringLiteral("SELECT COALESCE(BF_Status, 0) FROM BFH WHERE BF_bm = ?"), {newRoom});
        if (!newStatus.isValid()) refuse(QStringLiteral("新房间号不存在！"), Focus::NewRoom);
        if (newStatus.toInt() != 0) refuse(QStringLiteral("新房间已经被占用，不能进行此操作！"), Focus::NewRoom);
        QSqlQuery newTagRow =
            fdm.Run(QStringLiteral("SELECT Deskcode, COALESCE(Deskstatus, 0) FROM Sph WHERE Deskcode = ?"), {newTagTyped});
        if (!newTagRow.next()) refuse(QStringLiteral("新手牌号不存在！"), Focus::NewTag);
        const QString newTag = newTagRow.value(0).toString().trimmed();
        const bool tagChanges = newTag != oldTag;
        if (tagChanges && newTagRow.value(1).toInt() != 0)
            refuse(QStringLiteral("新手牌号已经被占用，不能进行此操作！"), Focus::NewTag);
        // The old tag is freed by a change of tag: it must hold no other room.
        if (tagChanges && fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE Bfsph = ? AND BFbm <> ?"), {oldTag, oldRoom})
                              .isValid())
            refuse(QStringLiteral("原手牌还有其他客房,不能更换手牌！"), Focus::NewTag);
        const bool typeChanged = typeNameOf(fdm, oldRoom) != typeNameOf(fdm, newRoom);
        if (typeChanged && fdm.Scalar(QStringLiteral("SELECT Bitvalue FROM xtcs WHERE code = ?"), {QStringLiteral("KFHZ")}).toInt() != 0)
            refuse(QStringLiteral("不同类客房不能更换,如有疑问请联系管理员！"), Focus::NewTag);

        QSqlQuery oldTagRow = fdm.Run(QStringLiteral("SELECT Deskzsp, Deskstart, yzsj, Gyfsj, sptip, Spgyf, Deskusing, "
                                                     "ktr, Remark FROM Sph WHERE Deskcode = ?"),
                                      {oldTag});
        if (!oldTagRow.next()) refuse(QStringLiteral("此操作不能进行！"), Focus::None);
        const QString oldMain = oldTagRow.value(0).toString().trimmed();
        const QDateTime issued = oldTagRow.value(1).toDateTime();
        // A new tag takes the old tag's place in its group: the group's main tag when the old
        // one was, else a member under the same main tag.
        const bool oldIsMain = oldMain.isEmpty() || oldMain == oldTag;
        const QString newMain = tagChanges && oldIsMain ? newTag : (oldMain.isEmpty() ? oldTag : oldMain);

        fdm.Run(QStringLiteral("UPDATE BFH SET BF_Status = 1, BF_Fee = ?, bf_mc = ?, BF_Czy = ?, Bf_Remark = ?, BF_Start = ? "
                               "WHERE BF_bm = ?"),
                {r.scheme.trimmed(), newTag, operatorCode.trimmed(), oldRemark, oldStart, newRoom});

        // The lines follow the stay, and only the moving group's lines: another guest's lines
        // that carry either room (he checked out of it without settling) are left alone. The
        // stay's lines are the group's lines of the old room and the old tag's lines of no
        // room; another room of the group keeps its lines. Timed room charges keep their
        // transfer mark (the billing passes look for "*"); the other lines name the old tag as
        // their source. The group is read from the tags as they stand before the change.
        const QString groupMain = oldIsMain ? oldTag : oldMain;
        const QString inGroup = QStringLiteral("fth IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ? OR Deskcode = ?)");
        const QString stayLines =
            inGroup + QStringLiteral(" AND (Bfbh = ? OR (fth = ? AND COALESCE(Bfbh, '') = ''))");
        const SqlParams stayParams{groupMain, groupMain, oldRoom, oldTag};
        const QString notRoomCharge =
            QStringLiteral("NOT (COALESCE(Time_fee, 0) IN (1, 2, 3) AND COALESCE(Bfbh, '') <> '')");
        if (typeChanged) {
            // The stay's room charges go, each with its refunds; the tags' own timed lines (bath
            // fee, overnight) stay. A charge whose refund was settled (the guest was paid back)
            // or sits on another guest's bill must stay: the change is refused.
            const LineDeletion deleted = DeleteOpenLinesWithTheirRefunds(
                fdm, lockedTags,
                QStringLiteral("%1 AND Time_fee IN (1, 2, 3) AND COALESCE(Time_fs, '') <> ''").arg(stayLines), stayParams);
            if (deleted == LineDeletion::RefundSettled) refuse(ChangeRefundSettledText.toString(), Focus::None);
            if (deleted == LineDeletion::RefundElsewhere) refuse(ChangeRefundElsewhereText.toString(), Focus::None);
        }
        fdm.Run(QStringLiteral("UPDATE TLbxf SET zdsp = ? WHERE %1 AND %2").arg(stayLines, notRoomCharge),
                SqlParams{oldTag} + stayParams);
        if (oldIsMain)
            fdm.Run(QStringLiteral("UPDATE TLbxf SET zdsp = ? WHERE %1 AND %2").arg(inGroup, notRoomCharge),
                    {oldTag, groupMain, groupMain});
        fdm.Run(QStringLiteral("UPDATE TLbxf SET Bfbh = ? WHERE %1").arg(stayLines), SqlParams{newRoom} + stayParams);
        if (tagChanges) {
            fdm.Run(QStringLiteral("UPDATE TLbxf SET fth = ?, xfhb = ? WHERE fth = ?"), {newTag, newMain, oldTag});
            // Every line of the group moves onto the new tag.
            if (oldIsMain)
                fdm.Run(QStringLiteral("UPDATE TLbxf SET fth = ?, xfhb = ? WHERE %1").arg(inGroup),
                        {newTag, newTag, groupMain, groupMain});
        }
        // So do the open deposits: a freed tag keeps none, and the slips name the room the
        // guest is in.
        if (tagChanges)
            fdm.Run(QStringLiteral("UPDATE BFYfk SET Yfk_Sph = ? WHERE Yfk_Sph = ? AND Yfk_Zdh = '*'"), {newTag, oldTag});
        fdm.Run(QStringLiteral("UPDATE BFYfk SET Yfk_KFH = ? WHERE Yfk_KFH = ? AND Yfk_Zdh = '*' AND (Yfk_Sph = ? OR "
                               "Yfk_Sph IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ? OR Deskcode = ?))"),
                {newRoom, oldRoom, newTag, groupMain, groupMain});

        if (tagChanges) {
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ?, Deskstatus = 1, yzsj = ?, Gyfsj = ?, sptip = ?, Spgyf = ?, "
                                   "Deskusing = ?, Deskstart = ?, ktr = ?, Remark = ? WHERE Deskcode = ?"),
                    {newMain, oldTagRow.value(2), oldTagRow.value(3), oldTagRow.value(4), oldTagRow.value(5),
                     oldTagRow.value(6), oldTagRow.value(1), oldTagRow.value(7), oldTagRow.value(8), newTag});
            if (oldIsMain)
                fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ? AND Deskcode <> ?"),
                        {newTag, oldTag, oldTag});
        }

        const QString remark = QStringLiteral("客房,手牌") + oldRoom + u',' + oldTag + QStringLiteral("为") + newRoom;
        if (tagChanges)
            fdm.Run(QStringLiteral("UPDATE TBFXf SET BFbm = ?, Bfsph = ?, zrbfh = ?, Zrsph = ?, ZrRemark = ? WHERE BFbm = ?"),
                    {newRoom, newTag, oldRoom, oldTag, remark, oldRoom});
        else
            fdm.Run(QStringLiteral("UPDATE TBFXf SET BFbm = ?, zrbfh = ?, ZrRemark = ? WHERE BFbm = ?"),
                    {newRoom, oldRoom, remark, oldRoom});
        fdm.Run(QStringLiteral("UPDATE BFH SET BF_Start = ?, BF_Status = ?, bf_mc = '' WHERE BF_bm = ?"),
                {fdm.ServerNow(), dirtyRoomSetting != 0 && r.leaveDirty ? 5 : 0, oldRoom});
        if (tagChanges)
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                                   "ktr = '', Remark = '' WHERE Deskcode = ?"),
                    {QStringLiteral("空闲"), oldTag});

        if (typeChanged) {
            // The first period is booked again under the new scheme.
            const RoomScheme scheme = ReadRoomScheme(fdm, r.scheme.trimmed());
            const Rebill bill = chooseRebill(scheme, r, operatorCode.trimmed());
            QDateTime clock = issued;
            if (bill.booked) {
                const QString lineId = DrawLineId(fdm);
                BookRoomCharge(fdm, {lineId, newTag, newMain, newRoom, scheme.code, bill.item, bill.mode, bill.feeKind,
                                     bill.users, issued});
                clock = issued.addSecs(qint64(bill.hours) * 3600);
            }
            const int buyOut = r.buyOut ? 1 : 0;
            fdm.Run(QStringLiteral("UPDATE TBFXf SET KFmd = ?, BFmd = ?, kfsdsc = ?, Fr_sj = ?, Jssj = ?, FrTsj = ?, "
                                   "Kfsdsj = KFsj WHERE BFbm = ?"),
                    {buyOut, buyOut, bill.stage, clock, clock, clock, newRoom});
        }
        WriteSystemLog(fdm, operatorCode,
                       QStringLiteral("更换客房,手牌") + oldRoom + u',' + oldTag + QStringLiteral("为") + newRoom + u',' +
                           newTag + QStringLiteral(";原因:") + r.reason.trimmed(),
                       QStringLiteral("SCXG"));
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        if (refusal) {
            result.message = refusal->message;
            result.tip = refusal->tip;
            result.focus = refusal->focus;
        } else {
            result.message = tx.failureText(ChangeFailedText);
            result.error = tx.error;
        }
    }
    return result;
}
