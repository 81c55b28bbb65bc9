#pragma once
#include <QString>

class TFdm;
struct RoomOpeningRequest;

struct RoomOpeningCheck {
    QString message;  // empty: the rooms may be opened
    enum Field { None, Voucher, ServiceStaff, GuestName, IdKind, IdNumber, Telephone, Stage } field = None;
    bool unknownStaff = false;  // the service staff number is not on the staff list
    bool ok() const { return message.isEmpty(); }
};

// Checks the opening against the station's rules (voucher, service staff on the staff list,
// the guest's name, ID and telephone), then that a stage is ticked when the scheme offers
// stages, then that every row's tag exists, in the form's order. The opening itself checks the
// tags and rooms again under its locks.
RoomOpeningCheck CheckRoomOpening(TFdm& fdm, const QString& stationCode, const RoomOpeningRequest& request,
                                  bool stagesOffered);
