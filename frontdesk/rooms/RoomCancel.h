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
// the room, deletes its stay (not archived: a cancelled stay never happened) and the room's
// lines of the stay's tag group, frees the stay's tag (its other lines go too) and hands the
// rest of its group to the first other tag, and writes the "SCXG" log entry. The room and
// the tag group are locked first; the room's state and the time limit are checked under
// the lock.
RoomCancelResult CancelRoomOpening(TFdm& fdm, const QString& operatorCode, const QString& room, const QString& reason);
