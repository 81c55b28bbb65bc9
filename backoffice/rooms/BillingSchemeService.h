#pragma once
#include "BillingScheme.h"
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include "data/Fdm.h"
#include <optional>


// The billing schemes of the back office (right dysz). Each change runs in one transaction
// that locks the scheme row first; a room-type save naming a scheme locks it the same way,
// so a scheme is never changed or deleted while a type comes to name it.
class BillingSchemeService {
public:
    BillingSchemeService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // Every column of every scheme, by name. Throws DbError.
    QSqlQuery All();

    SettingsResult Add(const BillingScheme& scheme);
    // Rewrites the columns of the scheme's kind; never its name or kind.
    SettingsResult Change(const BillingScheme& scheme);
    SettingsResult Delete(const QString& name);

    // The stored scheme, its kind's columns read into Values; nothing when there is none.
    std::optional<BillingScheme> Load(const QString& name);
    // The refusal a change or delete of the scheme would meet now (a room type names it);
    // empty when none. The windows ask before they open the editor.
    QString InUse(const QString& name, bool deleting);

private:
    SettingsResult check(const BillingScheme& scheme);
    SqlParams values(const BillingScheme& scheme);

    TFdm& m_fdm;
    const LoginState& m_who;
};

// Locks the scheme row (FOR UPDATE on PostgreSQL) and tells whether it exists.
bool LockScheme(TFdm& fdm, const QString& name);
