/*
 * Looks up the backup folder; exeDir must end in a separator, as the default name is appended
 * directly.
 */
#include "DatabaseBackup.h"
#include "data/SystemIni.h"

QString BackupFolderSetting(const SystemIni& ini, const QString& exeDir)
{
    return ini.readString(QStringLiteral("Dbpth"), exeDir + QStringLiteral("autobak"), QStringLiteral("Dbpath1"));
}
