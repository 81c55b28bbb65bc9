/*
 * Compares the beat times stored in Time_HooK with the server's clock and turns stale ones into
 * warning texts. Tick fetches the server time and hands it to Check, which takes the age of each
 * code in turn and collects the warnings. Both report failures through m_report, and a success is
 * noted only after Check has read every row. StopWatching clears the flag that AgeSeconds filters
 * on, so the next check passes that row over.
 */
#include "HeartbeatWatcher.h"
#include "data/Fdm.h"

QStringList HeartbeatWatcher::Codes()
{
    return {BillingMonitorCode.toString(), OrderingMonitorCode.toString()};
}

QString HeartbeatWatcher::WarningFor(const QString& code)
{
    if (code == BillingMonitorCode) return QStringLiteral("计费监控被异常退出！");
    if (code == OrderingMonitorCode) return QStringLiteral("点单机监控被异常退出！");
    return {};
}

QString HeartbeatWatcher::SwitchOffQuestion(const QString& code)
{
    if (code == BillingMonitorCode) return QStringLiteral("计费监控确实不需要提示警告吗？");
    if (code == OrderingMonitorCode) return QStringLiteral("下单机确实不需要提示警告吗？");
    return {};
}

std::optional<qint64> HeartbeatWatcher::AgeSeconds(const QString& code, const QDateTime& serverNow)
{
    QSqlQuery q = m_fdm.Run(QStringLiteral("SELECT HOOK_Time FROM Time_HooK WHERE HOOK_code = ? AND HOOK_JK = 1"),
                            {code});
    if (!q.next()) return std::nullopt;
    const QDateTime beat = dateTimeFromSql(q.value(0));
    if (!beat.isValid()) return std::nullopt;
    // A beat at 10:00:00 read at 10:00:03 gives 3, which IsStale accepts as stale; at 10:00:02 it
    // gives 2, still in time.
    return beat.secsTo(serverNow);
}

HeartbeatCheck HeartbeatWatcher::Check(const QDateTime& serverNow)
{
    HeartbeatCheck check;
    try {
        for (const QString& code : Codes()) {
            const std::optional<qint64> age = AgeSeconds(code, serverNow);
            // A row without an age raises no warning.
            if (age && IsStale(*age)) check.warnings << WarningFor(code);
        }
        m_report.Succeeded();
    } catch (const DbError& e) {
        check.ok = false;
        // If the second read fails, a warning already found by the first is dropped, so a failed
        // check carries no partial result.
        check.warnings.clear();
        check.report = m_report.Failed(QStringLiteral("读取监控状态失败：") + e.message());
    }
    return check;
}

HeartbeatCheck HeartbeatWatcher::Tick()
{
    QDateTime now;
    try {
        now = m_fdm.ServerNow();
    } catch (const DbError& e) {
        HeartbeatCheck check;
        check.ok = false;
        check.report = m_report.Failed(QStringLiteral("读取监控状态失败：") + e.message());
        return check;
    }
    return Check(now);
}

bool HeartbeatWatcher::StopWatching(const QString& code, QString* error)
{
    try {
        m_fdm.Run(QStringLiteral("UPDATE Time_HooK SET HOOK_JK = 0 WHERE HOOK_code = ?"), {code});
        return true;
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return false;
    }
}
