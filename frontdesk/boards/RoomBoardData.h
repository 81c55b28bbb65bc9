#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class TFdm;

// One guest room as the room board shows it (texts trimmed).
struct RoomBoardRow {
    QString Code;      // BF_bm
    QString Tag;       // bf_mc, the tag now in the room
    QString TypeName;  // BFLB_mc (not read by a refresh)
    QString Beds;      // BF_Bed
    int Status = 0;    // BF_Status
    QString Key;       // BF_Key
    QString Remark;    // Bf_Remark
};

// The rooms of the area with their type names, of one state (-1 for all), in board order.
QVector<RoomBoardRow> ReadRoomBoardRows(TFdm& fdm, const QString& areaCode, int status);
// The given rooms (refresh), without type names.
QVector<RoomBoardRow> ReadRoomRowsByCode(TFdm& fdm, const QStringList& codes);
// Rooms of the area per state.
QMap<int, int> ReadRoomStateCounts(TFdm& fdm, const QString& areaCode);
// The main tag of the room's open stay; empty when the room has none.
QString ReadRoomStayTag(TFdm& fdm, const QString& roomCode);
