#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class TFdm;
class WristbandLibrary;
struct LoginState;
struct SlipJob;
struct SlipResult;

// What the room windows use of the main window: the data module, the login state (operator,
// station, area) and the board, message and slip services. A service left empty
// is skipped.
struct RoomDesk {
    TFdm& fdm;
    LoginState& login;
    std::function<void(const QString& codes)> refreshRooms;
    std::function<bool(const QString& codes)> sendTagsChanged;
    std::function<void(const QString& room)> printRoomSlip;
    // Sends a slip the window built (deposit slip, history report) through the slip module.
    std::function<SlipResult(const SlipJob& job)> printJob;
    std::shared_ptr<WristbandLibrary> wristband;  // none: no reader

    // Refreshes the room board's panels of the codes and tells the other stations; a failure
    // of either leaves the change standing.
    void announce(const QString& codes) const
    {
        if (refreshRooms) refreshRooms(codes);
        if (sendTagsChanged && !sendTagsChanged(codes)) qWarning("station messages: not sent for %s", qPrintable(codes));
    }
};
