#include "SiteLogWriteBehind.h"
#include "data/Fdm.h"
#include "data/WriteAheadLog.h"
#include <QThreadPool>
#include <condition_variable>
#include <exception>
#include <mutex>

struct SiteLogWriteBehind::Shared {
    enum class Step { Waiting, Go, Begun, Dropped };
    std::mutex mutex;
    std::condition_variable changed;
    Step step = Step::Waiting;
    std::promise<void> written;

    // Waits while the step is `from`; the step it then is.
    Step waitPast(Step from)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return step != from; });
        return step;
    }
    void set(Step to)
    {
        std::lock_guard lock(mutex);
        step = to;
        changed.notify_all();
    }
};

namespace {
void writeLog(TFdm& own)
{
    // The tills' changes go on meanwhile; readers of the moment keep the pages they read.
    own.Run(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    KeepWriteAheadLogShort(own);
}
}  // namespace

SiteLogWriteBehind::SiteLogWriteBehind(const TFdm& site) : m_shared(std::make_shared<Shared>())
{
    m_written = m_shared->written.get_future().share();
    // A thread of its own even when the pool is busy; the pool's threads are waited for when the
    // program ends.
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.reserveThread();
    pool.startOnReservedThread([shared = m_shared, exeDir = site.ExeDir, settings = site.Settings()] {
        try {
            TFdm own(exeDir);
            const bool connected = own.ConnectWith(settings);
            if (shared->waitPast(Shared::Step::Waiting) == Shared::Step::Go) {
                shared->set(Shared::Step::Begun);
                if (!connected) throw DbError(own.LastError());
                writeLog(own);
            }
        } catch (const DbError& e) {
            qWarning("restore: the site's log not written into its file: %s", qPrintable(e.detail()));
        } catch (const std::exception& e) {
            qWarning("restore: the site's log not written into its file: %s", e.what());
        }
        // Begin may still wait when the connection failed before it.
        shared->set(Shared::Step::Dropped);
        shared->written.set_value();
    });
}

SiteLogWriteBehind::~SiteLogWriteBehind()
{
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->step == Shared::Step::Waiting) {
        m_shared->step = Shared::Step::Dropped;
        m_shared->changed.notify_all();
    }
}

void SiteLogWriteBehind::Begin()
{
    m_shared->set(Shared::Step::Go);
    m_shared->waitPast(Shared::Step::Go);
}
