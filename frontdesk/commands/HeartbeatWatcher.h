#pragma once
#include "ReportOnce.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class TFdm;

// The heartbeat rows of Time_HooK that the main window watches.
inline constexpr QStringView BillingMonitorCode = u"JFZYJK";
inline constexpr QStringView OrderingMonitorCode = u"DCJJK";
inline constexpr QStringView WarningPrefix = u"警告：";

// What one tick of the watcher found.
struct HeartbeatCheck {
    bool ok = true;          // false: the rows could not be read; the panel stays as it was
    QStringList warnings;    // one text per monitor that has stopped, billing monitor first
    QString report;          // a read failure to show now (told once until a read succeeds)

    bool ShowPanel() const { return ok && !warnings.isEmpty(); }
    // "警告：" followed by the warnings run together.
    QString LabelText() const { return WarningPrefix.toString() + warnings.join(QString()); }
};

// Watches the billing monitor's and the ordering terminal monitor's heartbeats. A row is
// watched while its HOOK_JK is 1; its beat is stale when it is three seconds old or more by
// the server's clock, or lies ahead of it.
class HeartbeatWatcher {
public:
    explicit HeartbeatWatcher(TFdm& fdm) : m_fdm(fdm) {}

    // The monitors in the order their warnings appear.
    static QStringList Codes();
    static QString WarningFor(const QString& code);
    // The question of the warning panel's switch for the code.
    static QString SwitchOffQuestion(const QString& code);
    static bool IsStale(qint64 ageSeconds) { return ageSeconds >= 3 || ageSeconds < 0; }

    // Age of the beat in seconds at serverNow; none when the row is missing, not watched or
    // has no time. Throws DbError.
    std::optional<qint64> AgeSeconds(const QString& code, const QDateTime& serverNow);
    // Reads both rows against the given server time. Never throws.
    HeartbeatCheck Check(const QDateTime& serverNow);
    // Check against the server clock now (Timer1).
    HeartbeatCheck Tick();

    // Stops the warning for the code at every station (HOOK_JK = 0). False with the reason.
    bool StopWatching(const QString& code, QString* error = nullptr);

private:
    TFdm& m_fdm;
    ReportOnce m_report;
};
