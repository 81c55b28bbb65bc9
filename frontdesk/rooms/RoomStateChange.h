#pragma once
#include "booking/BookingResult.h"
#include <QString>
#include <QStringList>
#include <QStringView>

class TFdm;

inline constexpr QStringView StateNoRoomText = u"请输入房间号！";
inline constexpr QStringView StateRoomMissingText = u"该房间号不存在！";
inline constexpr QStringView StateRoomInUseText = u"该房间号正在使用！";
inline constexpr QStringView OccupiedRoomMissingText = u"该号不存在或没有发出！";

struct RoomStateResult {
    bool ok = false;
    QString message;
    QString error;
    explicit operator bool() const { return ok; }
};

// Sets the state of a room that is not occupied (0 free, 4 repair, 5 dirty, 1 occupied, 7
// special) with a note, at the server time. An occupied room is refused, also when another
// station opened it a moment earlier (checked under the room's lock).
RoomStateResult SetRoomState(TFdm& fdm, const QString& room, int state, const QString& note);

// True when the room is occupied and belongs to the area (the room prompt's check).
bool IsOccupiedRoomOfArea(TFdm& fdm, const QString& room, const QString& areaCode);

// The main tag of the group whose tag holds the occupied room; empty when the room has no stay.
QString RoomGroupMainTag(TFdm& fdm, const QString& room);

// The in-use tags of the group (the main tag left out) in the area, by code.
QStringList GroupMembersOfArea(TFdm& fdm, const QString& mainTag, const QString& areaCode);

// The free tags of the area whose code, card number or pinyin initials contain the search text.
QStringList FreeTagsOfArea(TFdm& fdm, const QString& areaCode, const QString& search);

struct AppendTagsResult {
    QStringList issued;
    QStringList failed;   // "tag: reason" for each tag that could not be issued
};

// Issues each tag into the group of mainTag, each in a transaction of its own; one failure
// does not stop the others.
AppendTagsResult AppendTagsToGroup(TFdm& fdm, const BookingContext& context, const QString& mainTag,
                                   const QStringList& tags);
