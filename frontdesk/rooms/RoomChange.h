#pragma once
#include <QString>
#include <QStringView>

class TFdm;

inline constexpr QStringView ChangeFailedText = u"操作失败！";
inline constexpr QStringView ChangeRefundSettledText = u"该房间的房费已有退单结账,不能更换不同类客房！";
inline constexpr QStringView ChangeRefundElsewhereText = u"该房间的房费已有退单在其他手牌组,不能更换不同类客房！";

struct RoomChangeRequest {
    QString oldRoom;
    QString newRoom;
    QString newTag;      // the stay's own tag to keep it
    QString scheme;      // for the new room
    bool buyOut = false;
    bool stage1 = false, stage2 = false, stage3 = false;  // stage boxes (stage schemes)
    bool leaveDirty = false;  // 设置原房间为脏房
    QString reason;
};

struct RoomChangeResult {
    enum class Focus { None, NewRoom, NewTag };
    bool ok = false;
    bool tip = false;  // the refusal goes to the tip box, else an information box
    Focus focus = Focus::None;
    QString message;
    QString error;
    explicit operator bool() const { return ok; }
};

// Moves the open stay of the old room to a free room, optionally onto a free tag, in one
// transaction. Both rooms and the tags' groups are locked first; the old room must still be
// open, the new room free and the new tag free (or the stay's own), so two stations cannot
// take the same room or tag. The new room takes the old room's opening data, the old room
// becomes free (or dirty when the setting allows and it was asked for) and a new tag takes the
// old tag's clocks and group. The stay's lines (the group's lines of the old room, the old
// tag's lines of no room) and its open deposits follow it; another guest's lines that carry
// either room stay as they are. Rooms of different types re-bill the stay from the tag's
// issue time under the new scheme: the stay's room charges (Time_fee 1 to 3) go with their
// refunds and the first period is booked again; a charge whose refund was settled, or sits on
// a tag of another group, refuses the change.
// Writes the "SCXG" log entry.
RoomChangeResult ChangeRoom(TFdm& fdm, const QString& operatorCode, int dirtyRoomSetting, const RoomChangeRequest& r);
