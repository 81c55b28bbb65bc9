#pragma once
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "settings/SettingsResult.h"
#include <QList>
#include <QString>

class TFdm;

struct RemarkCategory {
    QString Code;
    QString Name;
};

struct Remark {
    QString Id;
    QString Text;
    QString Category;
};

// The remark texts the front desk's dialogs offer, by category. Texts are unique over the
// whole table. Changes need the right smsz. Reads throw DbError.
class RemarkService {
public:
    RemarkService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    QList<RemarkCategory> Categories();
    QList<Remark> Remarks(const QString& category);

    // A new remark of the category; its code: categories "0", "1" and "4" count "00", "01", ...,
    // the others the server's "yymmdd" followed by a daily serial from "0001".
    SettingsResult Add(const QString& category, const QString& text);
    // A new text for the remark; its category stays.
    SettingsResult Change(const QString& id, const QString& text);
    // Failures are silent (ok false, no message).
    SettingsResult Delete(const QString& id);

    // The code the next remark of the category gets.
    QString NextCode(const QString& category);

private:
    // The refusal of an empty or taken text; ok when the text may be stored.
    SettingsResult checkText(const QString& text);
    bool mayChange() const { return m_who.OperatorRights.smsz; }

    TFdm& m_fdm;
    const LoginState& m_who;
};
