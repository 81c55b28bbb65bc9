#pragma once
#include <QString>

// The outcome of a change made by a settings window: ok, or the text the window shows.
// error keeps the database's own words of a failure for the log and the tests.
struct SettingsResult {
    bool ok = true;
    QString message;
    QString error;

    static SettingsResult Done(const QString& message = QString()) { return {true, message, {}}; }
    static SettingsResult Refused(const QString& message) { return {false, message, {}}; }
    static SettingsResult Failed(const QString& message, const QString& error) { return {false, message, error}; }
    explicit operator bool() const { return ok; }
};

// A service called without the right its window needs.
inline const QString NoRightText = QStringLiteral("没有该功能的操作权限！");
