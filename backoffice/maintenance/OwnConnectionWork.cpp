#include "OwnConnectionWork.h"
#include "FailureCause.h"
#include "data/Fdm.h"
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace {
// How long the caller's thread waits for news of the work before it lets its events run.
constexpr auto QuietWait = std::chrono::milliseconds(10);
// How often the work's statement is stopped again on the server once the operator stopped: a
// stop that reaches the server between two statements is lost.
constexpr auto StopAgainEvery = std::chrono::milliseconds(100);

// The work's side of the caller's progress; stages and the end of stopping wait until the
// caller's thread has passed them on.
class RelayedProgress final : public WorkProgress {
public:
    void Show(const QString& what, qint64 done, qint64 total) override
    {
        std::unique_lock lock(m_mutex);
        m_stage = Stage{what, done, total};
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_stage; });
    }
    bool StopAsked() override
    {
        std::lock_guard lock(m_mutex);
        return m_stopAsked && m_stoppable;
    }
    void NoLongerStoppable() override
    {
        std::unique_lock lock(m_mutex);
        m_stoppable = false;
        m_unstoppableToPass = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_unstoppableToPass; });
    }
    // The server's id of the work's session, where its statements can be stopped from another
    // connection.
    void StoppableOnTheServer(qint64 session)
    {
        std::lock_guard lock(m_mutex);
        m_session = session;
    }
    void Ended()
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }
    // On the caller's thread, until the work has ended; once the operator stopped, the work's
    // statement is stopped on the server (stopStatement, given the session) until the work ends
    // or can no longer stop.
    void PassOnTo(WorkProgress& shown, const std::function<void(qint64 session)>& stopStatement)
    {
        std::unique_lock lock(m_mutex);
        std::optional<std::chrono::steady_clock::time_point> stoppedAt;
        while (!m_ended) {
            m_changed.wait_for(lock, QuietWait, [this] { return m_ended || m_stage || m_unstoppableToPass; });
            const std::optional<Stage> stage = m_stage;
            const bool unstoppable = m_unstoppableToPass;
            const bool stoppable = m_stoppable;
            lock.unlock();
            if (stage) shown.Show(stage->what, stage->done, stage->total);
            if (unstoppable) shown.NoLongerStoppable();
            // Asked also when the work can no longer stop: that lets the caller's events run.
            const bool stop = shown.StopAsked() && stoppable && !unstoppable;
            lock.lock();
            if (stop) m_stopAsked = true;
            if (stage) m_stage.reset();
            if (unstoppable) m_unstoppableToPass = false;
            if (stage || unstoppable) m_changed.notify_all();
            const auto now = std::chrono::steady_clock::now();
            if (m_stopAsked && m_stoppable && !m_ended && m_session > 0 && (!stoppedAt || now - *stoppedAt >= StopAgainEvery)) {
                stoppedAt = now;
                const qint64 session = m_session;
                lock.unlock();
                stopStatement(session);
                lock.lock();
            }
        }
    }

private:
    struct Stage {
        QString what;
        qint64 done = 0;
        qint64 total = 0;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Stage> m_stage;
    bool m_unstoppableToPass = false;
    bool m_stoppable = true;
    bool m_stopAsked = false;
    bool m_ended = false;
    qint64 m_session = 0;
};
}  // namespace

void RunOnOwnConnection(TFdm& fdm, WorkProgress& progress, const std::function<void(TFdm& own, WorkProgress& relayed)>& work)
{
    RelayedProgress relayed;
    std::exception_ptr thrown;
    const QString exeDir = fdm.ExeDir;
    const DbSettings settings = fdm.Settings();
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            TFdm own(exeDir);
            const LongWorkSession longWork(own);
            if (!own.ConnectWith(settings)) throw DbError(FailureCause(own.LastError()), own.LastError());
            if (own.Dialect().stopsStatementsFromAnotherConnection())
                relayed.StoppableOnTheServer(own.Scalar(own.Dialect().sessionId()).toLongLong());
            work(own, relayed);
        } catch (...) {
            thrown = std::current_exception();
        }
        relayed.Ended();
    }));
    thread->start();
    // The caller's connection is idle meanwhile: it stops the work's statement, which fails.
    relayed.PassOnTo(progress, [&fdm](qint64 session) {
        try {
            fdm.Run(fdm.Dialect().stopSessionStatement(), {session});
        } catch (const DbError& e) {
            qWarning("the work's statement not stopped: %s", qPrintable(e.detail()));
        }
    });
    thread->wait();
    if (thrown) std::rethrow_exception(thrown);
}
