#include "OperatorBackup.h"
#include "login/OperatorRights.h"
#include "settings/BackOfficeDesk.h"

SettingsResult RunOperatorBackup(const BackOfficeDesk& desk, WorkProgress& progress)
{
    if (!desk.login.OperatorRights.xtcsh && !desk.login.OperatorRights.xtcssz) return SettingsResult::Refused(NoRightText);
    if (desk.backup(progress) == BackupResult::Written) return SettingsResult::Done(QStringLiteral("备份成功！"));
    const QString cause = desk.backupFailure();
    return SettingsResult::Failed(cause.isEmpty() ? QStringLiteral("备份失败！") : QStringLiteral("备份失败！\n原因：") + cause, cause);
}
