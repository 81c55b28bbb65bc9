/*
 * Locks a tag or unlocks it, keeping its earlier state in the same Sph row meanwhile. The status
 * the dialog loaded picks the direction and is compared with the row again under the row lock, so
 * a tag changed in between is refused as stale. The state change and its log line belong to one
 * run and stand or fall together.
 */
#include "TagLock.h"
#include "TagRows.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "login/SystemLog.h"
#include "messages/StationMessage.h"

std::optional<LoadedTagStatus> LoadTagStatus(TFdm& fdm, const QString& tag)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskstatus, Deskusing FROM Sph WHERE Deskcode = ?"), {tag.trimmed()});
    if (!q.next()) return std::nullopt;
    return LoadedTagStatus{q.value(0).toInt(), q.value(1).toString().trimmed()};
}

TagChange LockOrUnlockTag(TFdm& fdm, const QString& operatorCode, const QString& typed, const QString& remark,
                          int loadedStatus)
{
    const QString tag = typed.trimmed();
    if (tag.isEmpty()) return RefusedChange(EnterTagThenReturnText.toString());
    if (remark.trimmed().isEmpty()) return RefusedChange(RemarkRequiredText.toString());
    const bool unlock = loadedStatus == TagState::Locked;
    TagChangeRun run(fdm, (unlock ? UnlockFailedText : LockFailedText).toString());
    TagChange result = run([&] {
        LockTags(fdm, {tag});
        const std::optional<LoadedTagStatus> now = LoadTagStatus(fdm, tag);
        // Relies on refuse leaving the lambda: the next line dereferences now without another
        // test.
        if (!now) run.refuse(TagNumberMissingText.toString());
        if (now->status != loadedStatus) run.refuseStale();
        if (unlock) {
            // A tag locked without a saved status (by hand in the data) goes back to free.
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = COALESCE(ReDeskstatus, 0), "
                                   "Deskusing = COALESCE(ReDeskusing, ?), Remark = ? WHERE Deskcode = ?"),
                    {QStringLiteral("空闲"), QStringLiteral(""), tag});
            WriteSystemLog(fdm, operatorCode, operatorCode + QStringLiteral("对") + tag + QStringLiteral("解锁！"),
                           QLatin1String(LockLogCategory));
        } else {
            // The state must be saved before the next statement overwrites both columns. A tag in
            // use (1) ends up with ReDeskstatus 1 and Deskstatus 2, and the unlock copies that 1
            // back into Deskstatus.
            fdm.Run(QStringLiteral("UPDATE Sph SET ReDeskstatus = Deskstatus, ReDeskusing = Deskusing WHERE Deskcode = ?"),
                    {tag});
            fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 2, Deskusing = ?, sptip = ? WHERE Deskcode = ?"),
                    {QStringLiteral("锁定"), remark, tag});
            WriteSystemLog(fdm, operatorCode,
                           operatorCode + QStringLiteral("对") + tag + QStringLiteral("锁定！") + remark,
                           QLatin1String(LockLogCategory));
        }
    });
    if (result) result.codes = BarList(tag);
    return result;
}
