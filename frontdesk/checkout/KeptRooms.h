#pragma once
#include "data/Money.h"
#include <QList>
#include <QString>
#include <QStringList>

class TFdm;
struct CheckoutBill;
struct ConsumptionLine;

// A guest room the guest keeps after the checkout: its tag (the room's code) stays held,
// the room stays open for the hours bought, and the bill carries the extra charge.
struct KeptRoom {
    QString room;     // also the code of the tag it is kept for
    Money charge;
    Quantity hours;   // 0: only the charge, the room is not kept open
};

// JZLF: whether the checkout may keep rooms, and the item their charge is booked as.
struct KeptRoomSetting {
    bool allowed = false;
    QString itemCode;
    static KeptRoomSetting Read(TFdm& fdm);  // throws DbError
};

// What the kept-room dialog proposes: the charge item's list price; nothing without the item.
struct KeptRoomItem {
    bool found = false;
    QString code, name, pinyin, unit, categoryCode, categoryName;
    Money price;
    bool countBilled = false;  // xmjc
    static KeptRoomItem Read(TFdm& fdm, const QString& itemCode);  // throws DbError
};

// Checks a room typed at the checkout and adds it to the kept rooms. Returns the refusal (the
// system's text; empty when the room was added or was already kept) and whether the bill is
// to be rebuilt. Throws DbError.
struct KeptRoomAnswer {
    QString message;
    bool rebuild = false;
    enum Field { None, Room, Charge, Hours } focus = None;
};
KeptRoomAnswer AddKeptRoom(TFdm& fdm, const QString& itemCode, const QStringList& listedTags, QList<KeptRoom>& kept,
                           const QString& room, const QString& chargeText, const QString& hoursText);

// The charge line of a kept room as the scratch bill holds it (never an open line).
ConsumptionLine KeptRoomChargeLine(const KeptRoomItem& item, const KeptRoom& kept, const QString& lineId,
                                   const QString& checkoutTag, const QString& group, const QString& operatorCode,
                                   const QDateTime& now);

inline constexpr QStringView KeptRoomLineMode = u"KFBYL";
inline constexpr QStringView NoKeptRoomItemText = u"加收的项目不存在，请联系系统管理员进行设置！";
inline constexpr QStringView KeptRoomNotOpenText = u"包房号不存在或没开房，请联系系统管理员！";
inline constexpr QStringView KeptRoomNotListedText = u"该包房号和对应的手牌号不对应，不能进行保留！";
inline constexpr QStringView KeptRoomChargeInvalidText = u"加收金额不是合法的数字！";
inline constexpr QStringView KeptRoomHoursInvalidText = u"买断时常不是合法的数字！";
inline constexpr QStringView KeptRoomTwiceText = u"该客房号已经存在！";
