#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

class TFdm;

// The billing scheme columns the room commands need (Time_Fee).
struct RoomScheme {
    bool found = false;
    QString code;
    std::optional<int> kind;  // FeeBZ
    QString basicItem, buyOutItem, middleItem;
    int basicHours = 0, buyOutHours = 0, middleHours = 0;
    bool stageBuyOut = false;  // jbmd

    bool isStageKind() const { return kind && *kind >= 3 && *kind <= 5; }
};

// The scheme of that code; not found for an empty or unknown code. Throws DbError.
RoomScheme ReadRoomScheme(TFdm& fdm, const QString& code);

// One timed charge line of a room: the item at its list price, quantity 1.
struct RoomChargeLine {
    QString lineId;
    QString tag;      // fth
    QString mainTag;  // xfhb
    QString room;     // Bfbh
    QString scheme;   // Time_fs
    QString item;
    QString mode;     // Time_mode: "JBSC" or "MD"
    int feeKind = 1;  // Time_fee: 1 basic or stage, 2 buy-out
    QString users;    // the operator, or "系统" for stage lines
    QDateTime bookedAt;
};

// Books the line; an empty item or one missing from the catalogue books nothing (false).
// Throws DbError.
bool BookRoomCharge(TFdm& fdm, const RoomChargeLine& charge);

// Operator name on the stage lines, which the billing passes treat as their own.
inline const QString SystemUser = QStringLiteral("系统");
