#include "WriteAheadLog.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include <QFileInfo>

bool KeepWriteAheadLogShort(TFdm& fdm)
{
    if (fdm.Dialect().kind() != DbKind::Sqlite) return false;
    const QFileInfo log(fdm.SqliteFilePath(fdm.Settings()) + QStringLiteral("-wal"));
    if (!log.exists() || log.size() <= RestartLogBytes) return false;
    try {
        // One row: busy, frames in the log, frames checkpointed.
        QSqlQuery q = fdm.Run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return q.next() && q.value(0).toInt() == 0;
    } catch (const DbError& e) {
        qWarning("write-ahead log not restarted: %s", qPrintable(e.detail()));
        return false;
    }
}
