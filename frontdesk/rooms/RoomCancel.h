#pragma once
#include <QString>
#include <QStringView>
#include <optional>

class TFdm;

inline constexpr QStringView CancelNoRoomText = u"请选择或输入要取消的客房号！";
inline constexpr QStringView CancelRoomMissingText = u"该房间号不存在！";
inline constexpr QStringView CancelRoomNotOpenText = u"该房间还没有开房,不需要取消！";
inline constexpr QStringView CancelNoReasonText = u"请输入或选择取消开房的原因！";
inline constexpr QStringView CancelFailedText = u"操作失败！";
inline constexpr QStringView CancelDepositsOpenText = u"该房间有押金未退,请先退还押金！";
inline constexpr QStringView CancelRefundSettledText = u"该房间的消费已有退单结账,不能取消开房！";
inline constexpr QStringView CancelRefundElsewhereText = u"该房间的消费已有退单在其他手牌组,不能取消开房！";

struct RoomCancelResult {
    bool ok = false;
    bool closeWindow = false;  // the refusal ends the cancel window (no room, or a room not open)
    QString message;
    QString error;
    explicit operator bool() const { return ok; }
};

// The minutes after an opening within which it may still be cancelled (xtcs "KFTF"); none: no limit.
std::optional<int> CancelLimitMinutes(TFdm& fdm);

// Undoes the opening of an occupied room in one transaction: records it in KF_Cance, frees
// the room, deletes its stay (not archived: a cancelled stay never happened) and the stay's
// lines (those of the tag group that carry the room and the stay tag's lines of no room,
// booked since the opening), frees the stay's tag and hands the rest of its group to the
// first other tag, and writes the "SCXG" log entry. A line to be deleted whose refund was
// settled, or sits open on a tag of another group (another guest's bill), refuses the
// cancel. A tag still holding another open stay or lines of an earlier stay stays in use
// with its group. A tag to be freed must carry no open deposit that was not handed back
// (they add up to zero): else the cancel is refused, and handed-back deposits go with the
// tag. The room and the tag group are locked first; the room's state and the time limit are
// checked under the lock.
RoomCancelResult CancelRoomOpening(TFdm& fdm, const QString& operatorCode, const QString& room, const QString& reason);
