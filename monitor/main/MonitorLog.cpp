#include "MonitorLog.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString MonitorLogFilePath(const QString& exeDir, const QDateTime& localTime)
{
    return QDir(exeDir).filePath(QStringLiteral("LOG/") +
                                 localTime.toString(QStringLiteral("yy年MM月dd日hh点mm分ss秒")) +
                                 QStringLiteral("的计费日志.txt"));
}

bool SaveMonitorLog(const QString& exeDir, const QStringList& lines, const QDateTime& localTime, QString* error)
{
    const QString path = MonitorLogFilePath(exeDir, localTime);
    // The log names rooms, tags and charges: readable by the program's own account only, as the
    // backups and the correction log, its folder too.
    constexpr QFile::Permissions ownerFile = QFile::ReadOwner | QFile::WriteOwner;
    const QString folder = QFileInfo(path).absolutePath();
    QSaveFile file(path);
    bool ok = QDir().mkpath(folder) && QFile::setPermissions(folder, ownerFile | QFile::ExeOwner) &&
              file.open(QIODevice::WriteOnly | QIODevice::Text) && file.setPermissions(ownerFile);
    if (ok) {
        for (const QString& line : lines) file.write((line + u'\n').toUtf8());
        ok = file.commit();
    }
    if (!ok && error) *error = QStringLiteral("日志保存失败：%1").arg(file.errorString());
    return ok;
}
