#pragma once
#include <QString>

// The outcome of a back-office service: ok, or the text the window shows. On a refusal or a
// failure nothing was written. field names the control to focus after a refusal (its
// objectName; empty: none); error keeps the database's own words of a failure for the log and
// the tests.
struct SettingsResult {
    bool ok = true;
    QString message;
    QString error;
    QString field;

    static SettingsResult Done(const QString& message = QString()) { return {true, message, {}, {}}; }
    static SettingsResult Refused(const QString& message, const QString& field = QString())
    {
        return {false, message, {}, field};
    }
    static SettingsResult Failed(const QString& message, const QString& error) { return {false, message, error, {}}; }
    explicit operator bool() const { return ok; }
};

// A service called without the right its window needs.
inline const QString NoRightText = QStringLiteral("没有该功能的操作权限！");
// A change the database refused.
inline const QString ChangeFailedText = QStringLiteral("操作失败！");
