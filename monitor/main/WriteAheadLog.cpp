#include "WriteAheadLog.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include <QFileInfo>
#include <QThread>
#include <optional>

namespace {
// A station checkpointing at the same moment holds the checkpoint for a few milliseconds.
constexpr int Tries = 3;
constexpr int PauseMs = 20;
// The cut holds the write lock while it waits for the readers of the moment, and every till's
// change waits with it: a reader that stays longer (a report over a year) is let be, and the next
// sweep tries again.
constexpr int ReaderWaitMs = 200;

// The connection's busy wait, shortened for the cut and given back after it.
class ShortBusyWait {
public:
    explicit ShortBusyWait(TFdm& fdm) : m_fdm(fdm), m_kept(fdm.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt())
    {
        set(ReaderWaitMs);
    }
    ~ShortBusyWait()
    {
        try {
            set(m_kept);
        } catch (const DbError& e) {
            qWarning("write-ahead log: busy wait not given back: %s", qPrintable(e.detail()));
        }
    }

private:
    void set(int ms) { m_fdm.Run(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms)); }
    TFdm& m_fdm;
    const int m_kept;
};
}  // namespace

bool KeepWriteAheadLogShort(TFdm& fdm)
{
    if (fdm.Dialect().kind() != DbKind::Sqlite) return false;
    const QString log = fdm.SqliteFilePath(fdm.Settings()) + QStringLiteral("-wal");
    const qint64 size = QFileInfo(log).size();
    if (size <= RestartLogBytes) return false;
    try {
        std::optional<ShortBusyWait> wait;
        if (size <= MustCutLogBytes) wait.emplace(fdm);
        for (int attempt = 0; attempt < Tries; ++attempt) {
            if (attempt > 0) QThread::msleep(PauseMs);
            // One row: busy, frames in the log, frames checkpointed.
            QSqlQuery q = fdm.Run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            if (q.next() && q.value(0).toInt() == 0) return true;
        }
    } catch (const DbError& e) {
        qWarning("write-ahead log not restarted: %s", qPrintable(e.detail()));
    }
    return false;
}
