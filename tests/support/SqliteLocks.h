#pragma once
#include <QFile>
#include <QSet>
#include <QString>
#include <dirent.h>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <utility>

// The locks this process holds on a SQLite site's files, as the system tells them:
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
    // The locks of each descriptor the process has of the file, as the system tells them beside
    // the descriptor (/proc/self/fdinfo: "lock:\t<n>: POSIX  ADVISORY  READ <pid> <file> <start> <end>"),
    // told by the file itself and at once, as the list of every lock of the system (/proc/locks)
    // is not while other programs lock and unlock.
    const auto identity = [](const QByteArray& path) {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 ? std::optional<std::pair<dev_t, ino_t>>({st.st_dev, st.st_ino}) : std::nullopt;
    };
    const auto databaseFile = identity(QFile::encodeName(database)), sharedMemory = identity(QFile::encodeName(database + QStringLiteral("-shm")));
    QSet<QString> onDatabase, onSharedMemory;
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors) return {};
    while (const dirent* entry = ::readdir(descriptors)) {
        const QByteArray fd(entry->d_name);
        const auto file = identity("/proc/self/fd/" + fd);
        QSet<QString>* locks = !file ? nullptr : file == databaseFile ? &onDatabase : file == sharedMemory ? &onSharedMemory : nullptr;
        QFile info(QString::fromLatin1("/proc/self/fdinfo/" + fd));
        if (!locks || !info.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        for (const QString& line : QString::fromLatin1(info.readAll()).split(u'\n'))
            if (line.startsWith(QStringLiteral("lock:"))) locks->insert(line.section(u':', 2).simplified());
    }
    ::closedir(descriptors);
    return {int(onDatabase.size()), int(onSharedMemory.size())};
}
