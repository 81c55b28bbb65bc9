/*
 * Turns a tag's status text or a room's state number into its entry of the StatusColours table,
 * falling back to Free for a value without a colour of its own.
 */
#include "StatusColours.h"

QColor TagStatusColour(const QString& status)
{
    const QString s = status.trimmed();
    if (s == TagStatus::InUse) return StatusColours.InUse;
    if (s == TagStatus::Locked) return StatusColours.Locked;
    if (s == TagStatus::Held) return StatusColours.Held;
    return StatusColours.Free;
}

QColor RoomStateColour(int state)
{
    switch (state) {
    case RoomState::Occupied: return StatusColours.InUse;
    case RoomState::BusyElsewhere: return StatusColours.BusyElsewhere;
    case RoomState::Repair: return StatusColours.Repair;
    case RoomState::Dirty: return StatusColours.Dirty;
    case RoomState::Booked: return StatusColours.Booked;
    case RoomState::Special: return StatusColours.Special;
    // Takes state 0 and numbers without a case, such as 3.
    default: return StatusColours.Free;
    }
}
