/*
 * Runs the desk's backup and turns its outcome into a message for the operator.
 */
#include "OperatorBackup.h"
#include "SiteBackup.h"
#include "login/OperatorRights.h"
#include "settings/BackOfficeDesk.h"

SettingsResult RunOperatorBackup(const BackOfficeDesk& desk, WorkProgress& progress)
{
    // Either right is enough; without both, no backup starts.
    if (!desk.login.OperatorRights.xtcsh && !desk.login.OperatorRights.xtcssz) return SettingsResult::Refused(NoRightText);
    const BackupResult result = desk.backup(progress);
    if (result == BackupResult::Written) return SettingsResult::Done(QStringLiteral("备份成功！"));
    if (result == BackupResult::Stopped) return SettingsResult::Refused(BackupStoppedText);
    // Reached for every result but written or stopped; an empty cause drops the reason line.
    const QString cause = desk.backupFailure();
    return SettingsResult::Failed(cause.isEmpty() ? QStringLiteral("备份失败！") : QStringLiteral("备份失败！\n原因：") + cause, cause);
}
