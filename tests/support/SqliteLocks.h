#pragma once
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <ostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// The locks this process holds on a SQLite site's files, as the system lists them (/proc/locks):
// a connection holds one on the database and one on its shared memory for as long as it is
// open, and a descriptor of either file closed anywhere in the process drops them.
struct SqliteLocks {
    int database = 0;
    int sharedMemory = 0;
    bool operator==(const SqliteLocks&) const = default;
};

inline void PrintTo(const SqliteLocks& l, std::ostream* os)
{
    *os << l.database << " on the database, " << l.sharedMemory << " on its shared memory";
}

inline SqliteLocks SqliteLocksHeld(const QString& database)
{
    // A lock's line: "<n>: POSIX  ADVISORY  READ <pid> <major>:<minor>:<inode> <start> <end>" (its
    // device's numbers in hexadecimal); one waiting for it is marked "->".
    const auto fileOf = [](const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
        return QStringLiteral("%1:%2:%3").arg(major(st.st_dev), 2, 16, QChar(u'0')).arg(minor(st.st_dev), 2, 16, QChar(u'0')).arg(st.st_ino);
    };
    const QString databaseFile = fileOf(database), sharedMemory = fileOf(database + QStringLiteral("-shm"));
    const QString pid = QString::number(QCoreApplication::applicationPid());
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    SqliteLocks held;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) return held;
    for (const QString& line : QString::fromLatin1(locks.readAll()).split(u'\n')) {
        QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        fields.removeAll(QStringLiteral("->"));
        if (fields.size() < 6 || fields[4] != pid) continue;
        if (!databaseFile.isEmpty() && fields[5] == databaseFile) ++held.database;
        if (!sharedMemory.isEmpty() && fields[5] == sharedMemory) ++held.sharedMemory;
    }
    return held;
}
