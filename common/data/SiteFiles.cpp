/*
 * Recognises a site's files by device and inode instead of by path, and opens other regular files
 * for reading.
 */
#include "SiteFiles.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool sameFile(const struct stat& a, const QString& path)
{
    struct stat b {};
    return ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isFileOf(const struct stat& file, const QString& siteDatabase)
{
    // Without this, an empty name would be tested as "-wal" and so on in the working directory.
    if (siteDatabase.isEmpty()) return false;
    // The empty suffix stands for the database itself; a file that does not exist fails stat and
    // so matches nothing.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (sameFile(file, siteDatabase + QLatin1StringView(suffix))) return true;
    return false;
}
}  // namespace

bool IsFileOfSite(const QString& file, const QString& siteDatabase)
{
    struct stat found {};
    return ::stat(QFile::encodeName(file).constData(), &found) == 0 && isFileOf(found, siteDatabase);
}

int OpenForReadingBesideSite(const QString& file, const QString& siteDatabase)
{
    const int named = ::open(QFile::encodeName(file).constData(), O_PATH | O_CLOEXEC);
    if (named < 0) return -1;
    struct stat found {};
    int opened = -1, error = 0;
    if (::fstat(named, &found) != 0) {
        error = errno;
    } else if (isFileOf(found, siteDatabase)) {
        error = EBUSY;
    } else if (!S_ISREG(found.st_mode)) {
        error = EINVAL;
    } else {
        opened = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(named)).constData(), O_RDONLY | O_CLOEXEC);
        error = errno;
    }
    ::close(named);
    // Set after the close, which may itself change errno; success leaves 0.
    errno = opened < 0 ? error : 0;
    return opened;
}
