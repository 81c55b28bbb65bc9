#pragma once
#include "StationSteps.h"
#include <optional>

class TFdm;

// A cashier's deposit window left open: opened on an occupied room's tag, it stays open while
// the till does other things and other stations settle the guest or the back office stops the
// tag; a deposit taken through it afterwards goes to the room's guest, or is refused and writes
// nothing once the guest has left (the room no longer open for the tag, the tag freed or
// stopped). A deposit it takes for a guest who had left before the call, with nothing of the tag
// or the room changed by the time it returns, is a failure.
class DepositWindow {
public:
    DepositWindow(TFdm& fdm, const QString& operatorCode, const QString& stationCode)
        : m_fdm(fdm), m_op(operatorCode), m_code(stationCode) {}
    // Opens the window on an occupied room, or takes a deposit through the one open.
    StationSteps::Outcome Step(QRandomGenerator& rng);

private:
    struct Shown {
        QString tag, room;
    };
    StationSteps::Outcome open(QRandomGenerator& rng);
    StationSteps::Outcome take(QRandomGenerator& rng);
    // Why the window's guest has left, empty while the room is open for the tag and the tag serves a guest.
    QString guestLeft(const Shown& shown);
    // The tag's and the room's state and start times: another till acting on them changes it.
    QString stateOf(const Shown& shown);

    TFdm& m_fdm;
    QString m_op, m_code;
    std::optional<Shown> m_shown;
};
