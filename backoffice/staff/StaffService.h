#pragma once
#include "login/LoginState.h"
#include "settings/SettingsResult.h"
#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

class TFdm;

// A staff member (ygzl).
struct StaffRecord {
    QString Number;  // yggh
    QString Name;
    QString Title;   // job title code
    QString Sex;
    QDate BirthDate;  // invalid: none (NULL)
    QString Address;
    QString Education;
    QString Mobile;
    QString Phone;
    QString Pinyin;
    QString Remark;
    QString State = QStringLiteral("正常");
};

// The full pinyin of a name in capitals, as the staff dialog fills it while the name is typed.
QString StaffPinyin(const QString& name);

// Staff (right ygsz). Numbers are proposed as "0000" series.
class StaffService {
public:
    StaffService(TFdm& fdm, const LoginState& who) : m_fdm(fdm), m_who(who) {}

    // The staff lists of the staff window, every column of ygzl, oldest entry first. Throw DbError.
    QSqlQuery All();
    QSqlQuery WithTitle(const QString& titleCode);  // the title code anywhere in ygzw
    QSqlQuery Search(const QString& text);          // in the number, the name or the pinyin initials
    // The staff member's row, every column; none when the number is not stored. Throws DbError.
    QSqlQuery One(const QString& number);

    QString ProposeNumber();
    // Refuses with "请添加职务分类！" while there is no job title.
    SettingsResult MayAdd();
    SettingsResult Add(const StaffRecord& staff);
    SettingsResult Change(const StaffRecord& staff);
    // Refused while an open consumption line names the staff member; settled rows keep the
    // number and name they were booked with.
    SettingsResult Delete(const QString& number);

private:
    SettingsResult check(const StaffRecord& staff);
    static SettingsResult shownAsStored(SettingsResult result);
    TFdm& m_fdm;
    const LoginState& m_who;
};
