#pragma once
#include "LoginState.h"
#include <QString>

// What the login form needs of a program's main window: the login state it fills, the
// rights loader, the log writer and, where the program has one, the probe that asks the
// other stations whether they use the operator code.
class LoginHost : public LoginState {
public:
    virtual ~LoginHost() = default;

    // The program file whose date the login form shows ("Quillon", "Marrowby").
    virtual QString ProgramFileName() const = 0;
    // Parameters and rights of the operator; false (the program is ending) without a rights row.
    virtual bool LoadOperatorRights(const QString& code) = 0;
    // One xtrz row for OperatorCode at the server's time. Throws DbError.
    virtual void WriteSystemLog(const QString& text, const QString& category) = 0;

    // Station probe. True when another station uses the code (the claim is dropped then);
    // a program without station messages never finds one.
    virtual bool OperatorInUseElsewhere(const QString& code, int waitMs)
    {
        Q_UNUSED(code);
        Q_UNUSED(waitMs);
        return false;
    }
    // The check failed: the claim of the probe is dropped.
    virtual void DropOperatorClaim() {}
    // The login succeeded: the station answers for the code from now on.
    virtual void KeepOperatorClaim(const QString& code) { Q_UNUSED(code); }
};
