#include "OwnConnectionWork.h"
#include "FailureCause.h"
#include "data/Fdm.h"
#include <QThread>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace {
// How long the caller's thread waits for news of the work before it lets its events run.
constexpr auto QuietWait = std::chrono::milliseconds(10);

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
    void Ended()
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }
    // On the caller's thread, until the work has ended.
    void PassOnTo(WorkProgress& shown)
    {
        std::unique_lock lock(m_mutex);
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
            if (!own.ConnectWith(settings)) throw DbError(FailureCause(own.LastError()), own.LastError());
            work(own, relayed);
        } catch (...) {
            thrown = std::current_exception();
        }
        relayed.Ended();
    }));
    thread->start();
    relayed.PassOnTo(progress);
    thread->wait();
    if (thrown) std::rethrow_exception(thrown);
}
