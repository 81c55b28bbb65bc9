#pragma once
#include "RoomBuyOut.h"

inline constexpr QStringView CheckOutNotOpenText = u"该房间还没有开房,不需要退房！";
inline constexpr QStringView RoomCommandFailedText = u"操作失败！";

// Why the room cannot be checked out (missing, not open); empty when it can.
QString CheckOutRefusal(TFdm& fdm, const QString& room);

// Ends the room's stay without settling, in one transaction: the stay goes to BFXf with no
// bill number and the check-out time, the room becomes dirty (dirtyRoomSetting not 0) or
// free and loses its tag; the tag, its lines and deposits stay as they are. The room is
// locked and must still be open (else its refusal) with its stay (else "操作失败！"); nothing
// changes then.
RoomCommandResult CheckOutRoomWithoutSettling(TFdm& fdm, const QString& operatorCode, const QString& room,
                                              int dirtyRoomSetting);
