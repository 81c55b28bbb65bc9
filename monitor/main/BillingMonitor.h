#pragma once
#include "sweep/SweepPass.h"
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class TFdm;
class TimedChargeSweep;

// The monitor's work without its window: Timer1 runs a sweep about a second after the
// previous one ended; Timer2 writes the heartbeat each second. The heartbeat means "billing
// works": it is also written during a long sweep, and withheld while sweeps fail, so the
// cashier stations warn. A failed sweep is tried again at the next tick. A lost link to the
// database is logged when lost and when back; meanwhile the sweeps wait for it. While a restore
// holds the site (SiteFence) neither sweep nor heartbeat runs, logged when it begins and ends:
// the first sweep after it bills the restored site.
class BillingMonitor : public QObject {
    Q_OBJECT
public:
    // steadyMs: a monotonic clock in milliseconds (tests give their own).
    BillingMonitor(TFdm& fdm, std::unique_ptr<TimedChargeSweep> sweep, std::function<qint64()> steadyMs = {},
                   QObject* parent = nullptr);
    ~BillingMonitor() override;

    void Start();
    void Stop();
    TimedChargeSweep& Sweep() { return *m_sweep; }
    QTimer& Timer1() { return m_sweepTimer; }
    QTimer& Timer2() { return m_beatTimer; }
    bool SweepsFailing() const { return m_sweepFailing; }
    // The changes' old marks are looked for once an hour; a batch (a few hundredths of a second
    // by their time's index) after a sweep.
    static constexpr qint64 MarksClearedEveryMs = 3600 * 1000;
    static constexpr int MarksClearedAtOnce = 5000;

    // Timer1: one sweep; its failures go to the log.
    SweepReport SweepTick();
    // Timer2: the heartbeat, unless sweeps are failing.
    void HeartbeatTick();

signals:
    // A line for the log page.
    void LogLine(const QString& text);

private:
    // Whether a restore holds the site; logs when that changes.
    bool pausedForRestore();
    void beatIfDue();
    // The changes' marks older than a day (ClearOldCommitMarks), cleared here outside any change:
    // once an hour, a batch after a sweep, the next batch after the next sweep while one was full.
    void clearOldMarksIfDue();
    void beat();
    void log(const QString& text);
    TFdm& m_fdm;
    std::unique_ptr<TimedChargeSweep> m_sweep;
    std::function<qint64()> m_steadyMs;
    QTimer m_sweepTimer;
    QTimer m_beatTimer;
    qint64 m_lastBeatMs = 0;
    bool m_beaten = false;
    bool m_sweepFailing = false;
    bool m_beatFailureLogged = false;
    qint64 m_marksClearedMs = -1;
    bool m_marksLeft = false;
    bool m_restoring = false;
};
