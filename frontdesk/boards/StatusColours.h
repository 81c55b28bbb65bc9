#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

// A Windows colour number ($00BBGGRR) as a QColor.
inline QColor ColourFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// One colour per state shown on the boards; the filter buttons of a state carry its colour.
struct StatusColourTable {
    QColor Free;           // also every status without a colour of its own
    QColor InUse;          // a tag in use, an occupied room
    QColor Locked;         // tag
    QColor Held;           // tag
    QColor Repair;         // room
    QColor Dirty;          // room
    QColor Booked;         // room
    QColor Special;        // room
    QColor BusyElsewhere;  // being checked out at another station
};

inline const StatusColourTable StatusColours{
    ColourFromBgr(0xFFAA86), ColourFromBgr(0x8D45F3), ColourFromBgr(0x00FFFF),
    ColourFromBgr(0x000080), ColourFromBgr(0x808080), ColourFromBgr(0x229D8B),
    ColourFromBgr(0x408000), ColourFromBgr(0x0080FF), ColourFromBgr(0x800080),
};

// The hand-tag status texts of Sph.Deskstatus and the board's own mark for a tag in checkout
// at another station.
namespace TagStatus {
inline const QString Free = QStringLiteral("0");
inline const QString InUse = QStringLiteral("1");
inline const QString Locked = QStringLiteral("2");  // also: in checkout at another station
inline const QString Held = QStringLiteral("4");
}  // namespace TagStatus

// BFH.BF_Status; 2 is never stored: the room board marks a room in checkout elsewhere with it.
namespace RoomState {
constexpr int Free = 0;
constexpr int Occupied = 1;
constexpr int BusyElsewhere = 2;
constexpr int Repair = 4;
constexpr int Dirty = 5;
constexpr int Booked = 6;
constexpr int Special = 7;
}  // namespace RoomState

QColor TagStatusColour(const QString& status);
QColor RoomStateColour(int state);

// The tag kinds behind the tabs of the tag board, by tab index (the Sph.Deskkind texts).
inline const QString AllTagKinds = QStringLiteral("ALL");
inline const QStringList TagKindTabs{AllTagKinds,          QStringLiteral("男宾手牌"), QStringLiteral("女宾手牌"),
                                     QStringLiteral("贵宾男牌"), QStringLiteral("贵宾女牌"), QStringLiteral("免费手牌"),
                                     QStringLiteral("特殊手牌")};
