#include "RoomChange.h"
#include "RoomCharge.h"
#include "booking/LineId.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include <QSqlQuery>
#include <optional>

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
// Records why the change cannot go on, and ends its transaction.
struct Refuser {
    std::optional<Refusal> refusal;
    [[noreturn]] void operator()(const QString& message, Focus focus)
    {
        refusal = Refusal{message, true, focus};
        throw DbError(message);
    }
};

// What the change decides on, read under its locks.
struct ChangePlan {
    QString oldRoom, newRoom, oldTag, newTag;
    QStringList lockedTags;
    QVariant oldRemark, oldStart;
    // The old tag's clocks and state, which a new tag takes over.
    QVariant yzsj, gyfsj, sptip, spgyf, deskUsing, ktr, remark;
    QDateTime issued;
    QString oldMain;   // the old tag's main tag as stored (may be empty)
    QString newMain;   // the main tag the stay's tag has after the change
    QString groupMain; // the group's main tag before the change
    bool tagChanges = false, oldIsMain = false, typeChanged = false;
};

// Lock: both rooms, then the groups of the old room's tag and of the new tag.
void LockChange(TFdm& fdm, ChangePlan& plan, const QString& newTagTyped)
{
    LockRooms(fdm, {plan.oldRoom, plan.newRoom});
    plan.oldTag = fdm.Scalar(QStringLiteral("SELECT Bfsph FROM TBFXf WHERE BFbm = ?"), {plan.oldRoom}).toString().trimmed();
    plan.lockedTags =
        LockTagGroups(fdm, plan.oldTag.isEmpty() ? QStringList{newTagTyped} : QStringList{plan.oldTag, newTagTyped});
}

// Check: the old room still open, the new room and the new tag free, the station's rules; reads
// what the writes take over.
void CheckChange(TFdm& fdm, ChangePlan& plan, const QString& newTagTyped, Refuser& refuse)
{
    QSqlQuery old = fdm.Run(QStringLiteral("SELECT Bf_Remark, BF_Start FROM BFH WHERE BF_bm = ? AND BF_Status = 1"),
                            {plan.oldRoom});
    if (!old.next() || plan.oldTag.isEmpty()) refuse(QStringLiteral("此操作不能进行！"), Focus::None);
    plan.oldRemark = old.value(0);
    plan.oldStart = old.value(1);
    const QVariant newStatus =
        fdm.Scalar(QStringLiteral("SELECT COALESCE(BF_Status, 0) FROM BFH WHERE BF_bm = ?"), {plan.newRoom});
    if (!newStatus.isValid()) refuse(QStringLiteral("新房间号不存在！"), Focus::NewRoom);
    if (newStatus.toInt() != 0) refuse(QStringLiteral("新房间已经被占用，不能进行此操作！"), Focus::NewRoom);
    QSqlQuery newTagRow =
        fdm.Run(QStringLiteral("SELECT Deskcode, COALESCE(Deskstatus, 0) FROM Sph WHERE Deskcode = ?"), {newTagTyped});
    if (!newTagRow.next()) refuse(QStringLiteral("新手牌号不存在！"), Focus::NewTag);
    plan.newTag = newTagRow.value(0).toString().trimmed();
    plan.tagChanges = plan.newTag != plan.oldTag;
    if (plan.tagChanges && newTagRow.value(1).toInt() != 0)
        refuse(QStringLiteral("新手牌号已经被占用，不能进行此操作！"), Focus::NewTag);
    // The old tag is freed by a change of tag: it must hold no other room.
    if (plan.tagChanges &&
        fdm.Scalar(QStringLiteral("SELECT 1 FROM TBFXf WHERE Bfsph = ? AND BFbm <> ?"), {plan.oldTag, plan.oldRoom}).isValid())
        refuse(QStringLiteral("原手牌还有其他客房,不能更换手牌！"), Focus::NewTag);
    plan.typeChanged = typeNameOf(fdm, plan.oldRoom) != typeNameOf(fdm, plan.newRoom);
    if (plan.typeChanged &&
        fdm.Scalar(QStringLiteral("SELECT Bitvalue FROM xtcs WHERE code = ?"), {QStringLiteral("KFHZ")}).toInt() != 0)
        refuse(QStringLiteral("不同类客房不能更换,如有疑问请联系管理员！"), Focus::NewTag);

    QSqlQuery oldTagRow = fdm.Run(QStringLiteral("SELECT Deskzsp, Deskstart, yzsj, Gyfsj, sptip, Spgyf, Deskusing, "
                                                 "ktr, Remark FROM Sph WHERE Deskcode = ?"),
                                  {plan.oldTag});
    if (!oldTagRow.next()) refuse(QStringLiteral("此操作不能进行！"), Focus::None);
    plan.oldMain = oldTagRow.value(0).toString().trimmed();
    plan.issued = oldTagRow.value(1).toDateTime();
    plan.yzsj = oldTagRow.value(2);
    plan.gyfsj = oldTagRow.value(3);
    plan.sptip = oldTagRow.value(4);
    plan.spgyf = oldTagRow.value(5);
    plan.deskUsing = oldTagRow.value(6);
    plan.ktr = oldTagRow.value(7);
    plan.remark = oldTagRow.value(8);
    // A new tag takes the old tag's place in its group: the group's main tag when the old one
    // was, else a member under the same main tag.
    plan.oldIsMain = plan.oldMain.isEmpty() || plan.oldMain == plan.oldTag;
    plan.newMain = plan.tagChanges && plan.oldIsMain ? plan.newTag : (plan.oldMain.isEmpty() ? plan.oldTag : plan.oldMain);
    plan.groupMain = plan.oldIsMain ? plan.oldTag : plan.oldMain;
}

// The lines follow the stay, and only the moving group's lines: another guest's lines that carry
// either room (he checked out of it without settling) are left alone. The stay's lines are the
// group's lines of the old room and the old tag's lines of no room; another room of the group
// keeps its lines. Timed room charges keep their transfer mark (the billing passes look for "*");
// the other lines name the old tag as their source. The group is read from the tags as they
// stand before the change.
void MoveStayLines(TFdm& fdm, const ChangePlan& p, Refuser& refuse)
{
    const QString inGroup = QStringLiteral("fth IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ? OR Deskcode = ?)");
    const QString stayLines = inGroup + QStringLiteral(" AND (Bfbh = ? OR (fth = ? AND COALESCE(Bfbh, '') = ''))");
    const SqlParams stayParams{p.groupMain, p.groupMain, p.oldRoom, p.oldTag};
    const QString notRoomCharge = QStringLiteral("NOT (COALESCE(Time_fee, 0) IN (1, 2, 3) AND COALESCE(Bfbh, '') <> '')");
    if (p.typeChanged) {
        // The stay's room charges go, each with its refunds; the tags' own timed lines (bath
        // fee, overnight) stay. A charge whose refund was settled (the guest was paid back) or
        // sits on another guest's bill must stay: the change is refused.
        const LineDeletion deleted = DeleteOpenLinesWithTheirRefunds(
            fdm, p.lockedTags,
            QStringLiteral("%1 AND Time_fee IN (1, 2, 3) AND COALESCE(Time_fs, '') <> ''").arg(stayLines), stayParams);
        if (deleted == LineDeletion::RefundSettled) refuse(ChangeRefundSettledText.toString(), Focus::None);
        if (deleted == LineDeletion::RefundElsewhere) refuse(ChangeRefundElsewhereText.toString(), Focus::None);
    }
    fdm.Run(QStringLiteral("UPDATE TLbxf SET zdsp = ? WHERE %1 AND %2").arg(stayLines, notRoomCharge),
            SqlParams{p.oldTag} + stayParams);
    if (p.oldIsMain)
        fdm.Run(QStringLiteral("UPDATE TLbxf SET zdsp = ? WHERE %1 AND %2").arg(inGroup, notRoomCharge),
                {p.oldTag, p.groupMain, p.groupMain});
    fdm.Run(QStringLiteral("UPDATE TLbxf SET Bfbh = ? WHERE %1").arg(stayLines), SqlParams{p.newRoom} + stayParams);
    if (p.tagChanges) {
        fdm.Run(QStringLiteral("UPDATE TLbxf SET fth = ?, xfhb = ? WHERE fth = ?"), {p.newTag, p.newMain, p.oldTag});
        // Every line of the group moves onto the new tag.
        if (p.oldIsMain)
            fdm.Run(QStringLiteral("UPDATE TLbxf SET fth = ?, xfhb = ? WHERE %1").arg(inGroup),
                    {p.newTag, p.newTag, p.groupMain, p.groupMain});
    }
}

// So do the open deposits: a freed tag keeps none, and the slips name the room the guest is in.
void MoveDeposits(TFdm& fdm, const ChangePlan& p)
{
    if (p.tagChanges)
        fdm.Run(QStringLiteral("UPDATE BFYfk SET Yfk_Sph = ? WHERE Yfk_Sph = ? AND Yfk_Zdh = '*'"), {p.newTag, p.oldTag});
    fdm.Run(QStringLiteral("UPDATE BFYfk SET Yfk_KFH = ? WHERE Yfk_KFH = ? AND Yfk_Zdh = '*' AND (Yfk_Sph = ? OR "
                           "Yfk_Sph IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ? OR Deskcode = ?))"),
            {p.newRoom, p.oldRoom, p.newTag, p.groupMain, p.groupMain});
}

// The new tag takes the old tag's clocks and place in the group.
void HandOverTheTag(TFdm& fdm, const ChangePlan& p)
{
    if (!p.tagChanges) return;
    fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ?, Deskstatus = 1, yzsj = ?, Gyfsj = ?, sptip = ?, Spgyf = ?, "
                           "Deskusing = ?, Deskstart = ?, ktr = ?, Remark = ? WHERE Deskcode = ?"),
            {p.newMain, p.yzsj, p.gyfsj, p.sptip, p.spgyf, p.deskUsing, p.issued, p.ktr, p.remark, p.newTag});
    if (p.oldIsMain)
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = ? WHERE Deskzsp = ? AND Deskcode <> ?"), {p.newTag, p.oldTag, p.oldTag});
}

// The stay moves to the new room; the old room is freed (or left dirty) and so is a replaced tag.
void MoveStay(TFdm& fdm, const ChangePlan& p, bool leaveDirty)
{
    const QString remark = QStringLiteral("客房,手牌") + p.oldRoom + u',' + p.oldTag + QStringLiteral("为") + p.newRoom;
    if (p.tagChanges)
        fdm.Run(QStringLiteral("UPDATE TBFXf SET BFbm = ?, Bfsph = ?, zrbfh = ?, Zrsph = ?, ZrRemark = ? WHERE BFbm = ?"),
                {p.newRoom, p.newTag, p.oldRoom, p.oldTag, remark, p.oldRoom});
    else
        fdm.Run(QStringLiteral("UPDATE TBFXf SET BFbm = ?, zrbfh = ?, ZrRemark = ? WHERE BFbm = ?"),
                {p.newRoom, p.oldRoom, remark, p.oldRoom});
    fdm.Run(QStringLiteral("UPDATE BFH SET BF_Start = ?, BF_Status = ?, bf_mc = '' WHERE BF_bm = ?"),
            {fdm.ServerNow(), leaveDirty ? 5 : 0, p.oldRoom});
    if (p.tagChanges)
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0, Deskusing = ?, Deskstart = NULL, "
                               "ktr = '', Remark = '' WHERE Deskcode = ?"),
                {QStringLiteral("空闲"), p.oldTag});
}

// A room of another type bills the stay again from the tag's issue: the first period under the
// new scheme, and the stay's clocks run to its end.
void RebillFirstPeriod(TFdm& fdm, const ChangePlan& p, const RoomChangeRequest& r, const QString& operatorCode)
{
    const RoomScheme scheme = ReadRoomScheme(fdm, r.scheme.trimmed());
    const Rebill bill = chooseRebill(scheme, r, operatorCode.trimmed());
    QDateTime clock = p.issued;
    if (bill.booked) {
        const QString lineId = DrawLineId(fdm);
        BookRoomCharge(fdm, {lineId, p.newTag, p.newMain, p.newRoom, scheme.code, bill.item, bill.mode, bill.feeKind,
                             bill.users, p.issued});
        clock = p.issued.addSecs(qint64(bill.hours) * 3600);
    }
    const int buyOut = r.buyOut ? 1 : 0;
    fdm.Run(QStringLiteral("UPDATE TBFXf SET KFmd = ?, BFmd = ?, kfsdsc = ?, Fr_sj = ?, Jssj = ?, FrTsj = ?, "
                           "Kfsdsj = KFsj WHERE BFbm = ?"),
            {buyOut, buyOut, bill.stage, clock, clock, clock, p.newRoom});
}
}  // namespace

RoomChangeResult ChangeRoom(TFdm& fdm, const QString& operatorCode, int dirtyRoomSetting, const RoomChangeRequest& r)
{
    RoomChangeResult result;
    const QString newTagTyped = r.newTag.trimmed();
    if (r.newRoom.trimmed().isEmpty()) {
        result.message = QStringLiteral("新房间号不能为空！");
        result.focus = Focus::NewRoom;
        return result;
    }
    if (newTagTyped.isEmpty()) {
        result.message = QStringLiteral("新手牌号不能为空！");
        result.focus = Focus::NewTag;
        return result;
    }
    Refuser refuse;
    const TxResult tx = fdm.Transaction([&] {
        ChangePlan plan;
        plan.oldRoom = r.oldRoom.trimmed();
        plan.newRoom = r.newRoom.trimmed();
        LockChange(fdm, plan, newTagTyped);
        CheckChange(fdm, plan, newTagTyped, refuse);
        fdm.Run(QStringLiteral("UPDATE BFH SET BF_Status = 1, BF_Fee = ?, bf_mc = ?, BF_Czy = ?, Bf_Remark = ?, BF_Start = ? "
                               "WHERE BF_bm = ?"),
                {r.scheme.trimmed(), plan.newTag, operatorCode.trimmed(), plan.oldRemark, plan.oldStart, plan.newRoom});
        MoveStayLines(fdm, plan, refuse);
        MoveDeposits(fdm, plan);
        HandOverTheTag(fdm, plan);
        MoveStay(fdm, plan, dirtyRoomSetting != 0 && r.leaveDirty);
        if (plan.typeChanged) RebillFirstPeriod(fdm, plan, r, operatorCode);
        WriteSystemLog(fdm, operatorCode,
                       QStringLiteral("更换客房,手牌") + plan.oldRoom + u',' + plan.oldTag + QStringLiteral("为") +
                           plan.newRoom + u',' + plan.newTag + QStringLiteral(";原因:") + r.reason.trimmed(),
                       QStringLiteral("SCXG"));
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        if (refuse.refusal) {
            result.message = refuse.refusal->message;
            result.tip = refuse.refusal->tip;
            result.focus = refuse.refusal->focus;
        } else {
            result.message = tx.failureText(RoomChangeFailedText);
            result.error = tx.error;
        }
    }
    return result;
}
