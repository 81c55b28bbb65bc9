#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QList>
#include <QString>

class TFdm;

struct DictionaryEntry {
    QString Code;
    QString Kind;
    QString Text;
};

// Short texts by kind (SJZD), read by the dialogs through the view Info_ZD. The kind
// "YGZLXL" holds the education of the staff. Changes need the right ygsz.
class DictionaryService {
public:
    static inline const QString EducationKind = QStringLiteral("YGZLXL");

    DictionaryService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    QList<DictionaryEntry> Entries(const QString& kind);
    // A text is unique within its kind; the code is left in newCode once committed.
    SettingsResult Add(const QString& kind, const QString& text, QString* newCode = nullptr);
    SettingsResult Delete(const QString& code);

private:
    TFdm& m_fdm;
    const LoginState& m_who;
};
