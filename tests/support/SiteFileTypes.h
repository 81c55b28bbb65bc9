#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QThread>

// Whether a model of files has the type of each file of the SQLite site `database` (its log and
// shared memory too): what Qt's own lookup reads a file for.
inline bool SiteFilesTyped(QFileSystemModel& files, const QString& database)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (files.index(database + suffix, 2).data().toString().isEmpty()) return false;
    return true;
}

// Lets the program's events run until the model has them, or for a few seconds; whether it has.
inline bool WaitUntilSiteFilesTyped(QFileSystemModel& files, const QString& database)
{
    QElapsedTimer waited;
    waited.start();
    while (!SiteFilesTyped(files, database) && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return SiteFilesTyped(files, database);
}
