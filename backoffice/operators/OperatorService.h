#pragma once
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "settings/SettingsResult.h"
#include <QList>
#include <QString>

class TFdm;

// One operator as the list and the editor see him (never his password).
struct OperatorRecord {
    QString Code;
    QString Name;
    QString State;
    OperatorRights Rights;
};

// A discount scheme granted to an operator, or one the grant picker offers.
struct GrantedScheme {
    QString Code;
    QString Name;
};

inline const QString BuiltinOperator = QStringLiteral("Admin");

// Operators, their rights and their discount grants. Every change runs in one transaction of
// the data module and needs the right yhsz of the operator who makes it. Reads throw DbError.
class OperatorService {
public:
    OperatorService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // Every operator with a rights row, in code order.
    QList<OperatorRecord> Operators();
    // The operator with his rights; Code empty when there is none.
    OperatorRecord Operator(const QString& code);

    // Writes the operator ("可用") and rewrites his rights row with the editor's sixty rights;
    // the report right keeps its value (off for a new operator). Saving writes no log row.
    SettingsResult Save(const OperatorRecord& record, bool isNew);
    // Deletes the operator, his rights and his discount grants; logged with "XGSC".
    SettingsResult Delete(const QString& code);

    // The operator's grants in table order.
    QList<GrantedScheme> Grants(const QString& code);
    // The schemes the grant picker offers: usable at the checkout, kind "NORMAL", begun by
    // today at the server; the end date is not looked at.
    QList<GrantedScheme> OfferedSchemes();
    // Replaces all grants of the operator by the chosen schemes (none: all removed).
    SettingsResult SetGrants(const QString& code, const QList<GrantedScheme>& schemes);
    // Removes all grants of the operator; logged with "XGSC".
    SettingsResult DeleteGrants(const QString& code);

private:
    bool mayChange() const { return m_who.OperatorRights.yhsz; }

    TFdm& m_fdm;
    const LoginState& m_who;
};
