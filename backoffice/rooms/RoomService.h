#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include "tags/BatchNumbering.h"
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class TFdm;

// What the back office sets on a guest room (BFH); its state is the front desk's.
struct RoomRecord {
    QString Code;     // BF_bm
    QString Type;     // Bf_lx, a BFLB code
    QString Area;     // BF_syd, an area code
    QString Telephone, LockNumber, Building, Floor;
    QString Beds = QStringLiteral("2");
    QString ClockPrinter;    // BF_ZF
    QString PrivatePrinter;  // BF_Bf
    QString Remark;
    bool DoorCard = false;   // Bf_Mk
};

// A range of rooms made at once; Template gives type, area, building, floor, beds, printers
// and the door-lock box.
struct RoomBatch : BatchNumbering {
    bool DeleteOld = false;
    RoomRecord Template;
};

// Guest rooms of the back office (right dysz). Each change runs in one transaction that
// locks the rooms it relies on and re-reads their state: an occupied room is not changed,
// a room that is not free is not deleted.
class RoomService {
public:
    RoomService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // Every room with its type's and area's columns, by building and number; a room whose type
    // or area is gone is still listed. Throws DbError.
    QSqlQuery All();

    SettingsResult Add(const RoomRecord& room);
    SettingsResult Change(const RoomRecord& room);
    SettingsResult Delete(const QString& code);
    // The codes made are left in made.
    SettingsResult AddBatch(const RoomBatch& batch, QStringList* made = nullptr);

    // The rooms that keep "删除以前的房号" from running: not free, with an open stay or a
    // valid booking.
    QStringList RoomsInUse();
    // The number the one-room dialog proposes.
    QString ProposeNumber();

private:
    SettingsResult check(const RoomRecord& room);
    QString schemeOfType(const QString& type);

    TFdm& m_fdm;
    const LoginState& m_who;
};
