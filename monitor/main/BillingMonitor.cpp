/*
 * Drives the timed charges and the heartbeat from two timers on one event loop. Each sweep first
 * makes sure of the connection, then asks whether a restore is running, then books, and afterwards
 * does the database housekeeping. Its outcome is kept in m_sweepFailing, which both heartbeat
 * paths read, so a failure silences the heartbeat until a later sweep clears it.
 */
#include "BillingMonitor.h"
#include "Heartbeat.h"
#include "data/WriteAheadLog.h"
#include "data/Fdm.h"
#include "data/SiteFence.h"
#include "sweep/TimedChargeSweep.h"
#include <QElapsedTimer>

namespace {
constexpr int TickMs = 1000;
}

BillingMonitor::BillingMonitor(TFdm& fdm, std::unique_ptr<TimedChargeSweep> sweep, std::function<qint64()> steadyMs,
                               QObject* parent)
    : QObject(parent), m_fdm(fdm), m_sweep(std::move(sweep)), m_steadyMs(std::move(steadyMs))
{
    if (!m_steadyMs) {
        // Shared, because the clock must outlive the constructor and std::function needs a
        // callable that can be copied.
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_steadyMs = [started] { return started->elapsed(); };
    }
    m_sweepTimer.setObjectName(QStringLiteral("Timer1"));
    m_sweepTimer.setSingleShot(true);
    m_sweepTimer.setInterval(TickMs);
    m_beatTimer.setObjectName(QStringLiteral("Timer2"));
    m_beatTimer.setInterval(TickMs);
    connect(&m_sweepTimer, &QTimer::timeout, this, [this] {
        SweepTick();
        m_sweepTimer.start();
    });
    connect(&m_beatTimer, &QTimer::timeout, this, &BillingMonitor::HeartbeatTick);
    connect(&m_fdm, &TFdm::ConnectionLost, this,
            [this](const QString& error) {
                log(QStringLiteral("数据库连接中断") + (error.trimmed().isEmpty() ? QString() : u'：' + error.simplified()));
            });
    connect(&m_fdm, &TFdm::ConnectionRestored, this, [this] { log(QStringLiteral("数据库连接已恢复，补计中断期间到期的费用")); });
}

BillingMonitor::~BillingMonitor() = default;

void BillingMonitor::Start()
{
    m_beatTimer.start();
    m_sweepTimer.start();
}

void BillingMonitor::Stop()
{
    m_sweepTimer.stop();
    m_beatTimer.stop();
}

SweepReport BillingMonitor::SweepTick()
{
    // While the server is away the sweep waits for the link (logged once, when lost); the first
    // sweep after it is back books what fell due meanwhile.
    if (!m_fdm.RestoreConnection()) {
        m_sweepFailing = true;
        SweepReport waiting;
        waiting.ok = false;
        waiting.failures << ConnectionLostText.toString();
        return waiting;
    }
    if (pausedForRestore()) {
        // A pause is no failure: beat() asks about the restore itself, so the heartbeat can resume
        // as soon as that ends.
        m_sweepFailing = false;
        return {};
    }
    // The sweep holds up the event loop, so Timer2 cannot fire meanwhile; this callback beats in
    // its place. m_sweepFailing still tells of the previous sweep here, so a retry after a failure
    // stays silent until it has succeeded.
    const SweepReport report = m_sweep->BookTimedCharges([this] { beatIfDue(); });
    m_sweepFailing = !report.ok;
    KeepWriteAheadLogShort(m_fdm);
    clearOldMarksIfDue();
    for (const QString& failure : report.failures) log(failure);
    for (const QString& note : report.notes) log(note);
    if (report.booked > 0) log(QStringLiteral("计费 %1 条").arg(report.booked));
    return report;
}

void BillingMonitor::HeartbeatTick()
{
    if (!m_sweepFailing) beat();
}

void BillingMonitor::beatIfDue()
{
    // After a beat at 5000 ms a call at 5600 does nothing and one at 6000 beats again.
    if (!m_sweepFailing && (!m_beaten || m_steadyMs() - m_lastBeatMs >= TickMs)) beat();
}

bool BillingMonitor::pausedForRestore()
{
    bool restoring = false;
    try {
        restoring = SiteFenceRaised(m_fdm);
    } catch (const DbError&) {
        return false;  // the sweep meets the failure itself
    }
    if (restoring != m_restoring)
        log(restoring ? QStringLiteral("数据恢复中，暂停计费") : QStringLiteral("数据恢复已结束，继续计费"));
    m_restoring = restoring;
    return restoring;
}

void BillingMonitor::beat()
{
    // The restore's write lock would keep it waiting; the restored site takes the next one.
    if (pausedForRestore()) return;
    try {
        WriteHeartbeat(m_fdm);
        m_lastBeatMs = m_steadyMs();
        m_beaten = true;
        m_beatFailureLogged = false;
    } catch (const DbError& e) {
        // One line per run of failures; the next successful beat arms the message again.
        if (!m_beatFailureLogged) log(QStringLiteral("写入监控心跳失败：") + e.message());
        m_beatFailureLogged = true;
    }
}

void BillingMonitor::clearOldMarksIfDue()
{
    // The start value -1 lets the first sweep clear at once. A full batch of 5000 sets
    // m_marksLeft, which skips the hour's wait.
    if (!m_marksLeft && m_marksClearedMs >= 0 && m_steadyMs() - m_marksClearedMs < MarksClearedEveryMs) return;
    m_marksClearedMs = m_steadyMs();
    try {
        m_marksLeft = ClearOldCommitMarks(m_fdm, MarksClearedAtOnce) == MarksClearedAtOnce;
    } catch (const DbError& e) {
        // The time was noted before the attempt, so a failed clearing waits an hour and does not
        // log after each sweep.
        m_marksLeft = false;
        log(QStringLiteral("清除过期的提交标记失败：") + e.message());
    }
}

void BillingMonitor::log(const QString& text)
{
    emit LogLine(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + text);
}
