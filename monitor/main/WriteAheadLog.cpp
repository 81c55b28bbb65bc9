#include "WriteAheadLog.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include <QFileInfo>
#include <QThread>

namespace {
// A station checkpointing at the same moment holds the checkpoint for a few milliseconds.
constexpr int Tries = 3;
constexpr int PauseMs = 20;
}  // namespace

bool KeepWriteAheadLogShort(TFdm& fdm)
{
    if (fdm.Dialect().kind() != DbKind::Sqlite) return false;
    const QString log = fdm.SqliteFilePath(fdm.Settings()) + QStringLiteral("-wal");
    if (QFileInfo(log).size() <= RestartLogBytes) return false;
    try {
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
