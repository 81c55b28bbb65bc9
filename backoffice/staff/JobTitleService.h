#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QList>
#include <optional>
#include <QString>

class TFdm;

struct JobTitle {
    QString Code;  // kinid
    QString Name;
    QString Parent;
    int Sign = 1;  // 0: came with the database, fixed
    int Level = 0;
};

// The tree of job titles (Zwjb) under the root "ZWJB". A title's code is the highest row id
// in four digits followed by its parent's code, so "%" + code + "%" over ygzl.ygzw finds the
// staff of a title and of every title below it. Right ygsz for every change.
class JobTitleService {
public:
    static inline const QString Root = QStringLiteral("ZWJB");

    JobTitleService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    QList<JobTitle> Children(const QString& parent);
    // Titles without children: the ones staff can take.
    QList<JobTitle> Leaves();

    // New titles are named "职务类别"; the code is left in newCode once committed.
    SettingsResult AddChild(const QString& parent, QString* newCode = nullptr);
    SettingsResult AddSibling(const QString& code, QString* newCode = nullptr);
    // An empty name writes nothing.
    SettingsResult Rename(const QString& code, const QString& name);
    SettingsResult Delete(const QString& code);

private:
    SettingsResult insertUnder(const QString& parent, int level, QString* newCode);
    std::optional<JobTitle> find(const QString& code);

    TFdm& m_fdm;
    const LoginState& m_who;
};
