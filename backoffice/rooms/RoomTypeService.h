#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QSqlQuery>
#include <QString>

class TFdm;

struct RoomType {
    QString Code;    // BFLb_id
    QString Name;    // BFLB_mc
    QString Scheme;  // BFLB_Jf; empty for none
};

// Room types of the back office (right dysz). A save hands the type's scheme to all its rooms
// in the same transaction; a type with an occupied room is not changed, one with rooms is not
// deleted.
class RoomTypeService {
public:
    RoomTypeService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // Every column of every type, by code. Throws DbError.
    QSqlQuery All();

    SettingsResult Add(const RoomType& type);
    SettingsResult Change(const RoomType& type);
    SettingsResult Delete(const QString& code);

    // The refusal a change (or delete) of the type would meet now; empty when none.
    QString InUse(const QString& code, bool deleting);
    QString ProposeCode();

private:
    SettingsResult save(const RoomType& type, bool adding);

    TFdm& m_fdm;
    const LoginState& m_who;
};
