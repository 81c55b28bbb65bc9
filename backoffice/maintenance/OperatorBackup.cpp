#include "OperatorBackup.h"
#include "main/TFmain.h"

SettingsResult RunOperatorBackup(TFmain& main)
{
    if (!main.OperatorRights.xtcsh && !main.OperatorRights.xtcssz) return SettingsResult::Refused(NoRightText);
    if (main.BackupDatabase() == BackupResult::Written) return SettingsResult::Done(QStringLiteral("备份成功！"));
    const QString cause = main.BackupFailure();
    return SettingsResult::Failed(cause.isEmpty() ? QStringLiteral("备份失败！") : QStringLiteral("备份失败！\n原因：") + cause, cause);
}
