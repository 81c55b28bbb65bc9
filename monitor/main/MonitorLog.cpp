#include "MonitorLog.h"
#include <QDir>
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
    QSaveFile file(path);
    bool ok = QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (ok) {
        for (const QString& line : lines) file.write((line + u'\n').toUtf8());
        ok = file.commit();
    }
    if (!ok && error) *error = QStringLiteral("日志保存失败：%1").arg(file.errorString());
    return ok;
}
