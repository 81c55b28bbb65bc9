#pragma once
#include <QString>
#include <optional>

class TFdm;

// What the main window reads for its commands and devices. Each throws DbError.

// The operator's name (Users.user_mc), trimmed; empty when there is no such operator.
QString ReadOperatorName(TFdm& fdm, const QString& operatorCode);
// The room's state (BFH.BF_Status); 0 when there is no such room.
int ReadRoomState(TFdm& fdm, const QString& room);
// The main tag of the room's stay (TBFXf.Bfsph), trimmed; nullopt when the room has no stay.
std::optional<QString> ReadRoomStay(TFdm& fdm, const QString& room);
// The station's receipt printer (Syd.sy_dyjmc); nullopt when the station has no row.
std::optional<QString> ReadStationReceiptPrinter(TFdm& fdm, const QString& stationCode);
// The status of the tag the wristband is bound to (Sph.Deskstatus); nullopt when none is.
std::optional<int> ReadWristbandTagStatus(TFdm& fdm, const QString& wristbandId);
