#include "WriteAheadLog.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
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
// A change past the bound tries its cut again for half a second.
constexpr int ChangeCutTryingMs = 500;
constexpr int ChangeCutPauseMs = 10;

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

// Beside the file the connection opened, as it named it then.
qint64 logBytes(TFdm& fdm) { return QFileInfo(fdm.ADOCon().databaseName() + QStringLiteral("-wal")).size(); }

// Checkpoints the whole log and cuts it to nothing; false when a reader outlasted the wait.
bool cut(TFdm& fdm, int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0) QThread::msleep(PauseMs);
        // One row: busy, frames in the log, frames checkpointed.
        QSqlQuery q = fdm.Run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (q.next() && q.value(0).toInt() == 0) return true;
    }
    return false;
}
}  // namespace

bool KeepWriteAheadLogShort(TFdm& fdm)
{
    if (!fdm.Dialect().keepsWriteAheadLogFile()) return false;
    const qint64 size = logBytes(fdm);
    if (size <= RestartLogBytes) return false;
    try {
        std::optional<ShortBusyWait> wait;
        if (size <= MustCutLogBytes) wait.emplace(fdm);
        return cut(fdm, Tries);
    } catch (const DbError& e) {
        qWarning("write-ahead log not restarted: %s", qPrintable(e.detail()));
    }
    return false;
}

void CutWriteAheadLogPastBound(TFdm& fdm)
{
    if (!fdm.Dialect().keepsWriteAheadLogFile()) return;
    try {
        // Busy tills checkpoint a few pages after nearly every commit, and a cut that meets one
        // of them at it is refused at once: it tries again, until it or another change cut the
        // log, but not after a wait for a reader that stayed.
        QElapsedTimer trying;
        trying.start();
        while (logBytes(fdm) > ChangeCutsLogBytes && !cut(fdm, 1) && trying.elapsed() < ChangeCutTryingMs)
            QThread::msleep(ChangeCutPauseMs);
    } catch (const DbError& e) {
        qWarning("write-ahead log not restarted: %s", qPrintable(e.detail()));
    }
}
