/*
 * Walks a snapshot of the variable names under a lock, so unsetting one disturbs neither the loop
 * nor a concurrent call.
 */
#include "PostgresEnvironment.h"
#include <QProcessEnvironment>
#include <QStringList>
#include <mutex>

void ForgetStationPostgresSettings()
{
    static std::mutex one;
    const std::lock_guard<std::mutex> lock(one);
    for (const QString& name : QProcessEnvironment::systemEnvironment().keys())
        if (name.startsWith(QStringLiteral("PG"))) qunsetenv(name.toLocal8Bit().constData());
}
