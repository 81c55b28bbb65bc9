#pragma once
#include "settings/SettingsResult.h"
#include <QSqlQuery>
#include <QString>

class TFdm;
struct LoginState;

// Units of measure (jldw). Items keep the unit's name, so adding or deleting a unit changes
// no item. The units window belongs to the item dialogs (right xmsz).
class UnitService {
public:
    UnitService(TFdm& fdm, const LoginState& login) : m_fdm(fdm), m_login(login) {}

    // Every column of every unit, by code: the units window's list. Throws DbError.
    QSqlQuery All();
    // Adds a unit under the next code of the day ("yymmdd" + "0000"); the code is left in
    // addedCode.
    SettingsResult Add(const QString& name, QString* addedCode = nullptr);
    SettingsResult Delete(const QString& code);

private:
    TFdm& m_fdm;
    const LoginState& m_login;
};
