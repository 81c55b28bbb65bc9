#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class TFdm;

// What the room windows read to fill and check their boxes. Each throws DbError.

// The remark texts of one category (bzsm.lb), in the order they were entered.
QStringList RemarkTexts(TFdm& fdm, const QString& category);
// Every billing scheme code (Time_Fee), in code order.
QStringList SchemeCodes(TFdm& fdm);
// The room's own billing scheme, empty when it has none or the scheme no longer exists.
QString RoomSchemeCode(TFdm& fdm, const QString& room);
// The name of the room's type; none for an unknown room or type.
std::optional<QString> RoomTypeName(TFdm& fdm, const QString& room);
// Whether the station may choose the scheme of a room it opens (Syd.Sy_BF_Fee).
bool StationMayChooseScheme(TFdm& fdm, const QString& stationCode);

// The tag of the room's stay and the stay's room type name.
struct RoomStayLabel {
    QString tag;
    QString typeName;
};
std::optional<RoomStayLabel> StayLabelOf(TFdm& fdm, const QString& room);

bool TagExists(TFdm& fdm, const QString& tag);
bool TagIsFree(TFdm& fdm, const QString& tag);  // exists and is not issued
// The tag whose wristband carries the id, empty when none does.
QString TagOfWristband(TFdm& fdm, const QString& wristbandId);
