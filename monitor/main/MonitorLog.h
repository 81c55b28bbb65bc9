#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The file the log page is saved to: LOG beside the program, named after the local time
// ("yy年MM月dd日hh点mm分ss秒的计费日志.txt").
QString MonitorLogFilePath(const QString& exeDir, const QDateTime& localTime);
// Writes the lines to that file, creating LOG when it is missing. False with the reason.
bool SaveMonitorLog(const QString& exeDir, const QStringList& lines, const QDateTime& localTime, QString* error);
