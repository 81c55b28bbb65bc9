#pragma once
#include "settings/SettingsResult.h"
#include <QSqlQuery>
#include <QString>

class TFdm;
struct LoginState;

// One row of Area as the detail dialog edits it.
struct AreaRecord {
    QString qybm;
    QString qymc;
    QString dqzt = QStringLiteral("开");
};

// Which window the areas are kept from: 区域维护 (right bmwh) or 手牌区域设置 inside the
// hand-tag settings (right spsz).
enum class AreaRight { Areas, TagAreas };

// Saves and deletes areas for the operator of the login, with the right of the window.
class AreaService {
public:
    AreaService(TFdm& fdm, const LoginState& login, AreaRight right = AreaRight::Areas)
        : m_fdm(fdm), m_login(login), m_right(right)
    {
    }

    // Every column of every area, by code: the areas window's list. Throws DbError.
    QSqlQuery All();
    // The code an add dialog proposes ("00" first). Throws DbError.
    QString ProposeCode();
    // Inserts (adding) or updates the area; refusals name the dialog's field.
    SettingsResult Save(const AreaRecord& area, bool adding);
    // The refusal a delete of the area meets before the question; ok when it may go.
    SettingsResult CheckDelete(const QString& code);
    // Deletes the area after checking again.
    SettingsResult Delete(const QString& code);

private:
    bool allowed() const;

    TFdm& m_fdm;
    const LoginState& m_login;
    AreaRight m_right;
};
