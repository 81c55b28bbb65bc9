#include "BackupReading.h"
#include "data/SiteFiles.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// One file unchanged: the same inode of the same device, its size and its times to the
// nanosecond (the change time too, which no one can set back).
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

BackupRead systemError(const char* what)
{
    return {QString(), QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)))};
}

BackupRead changed(const char* detail) { return {BackupChangedWhileReadText, QString::fromLatin1(detail)}; }

// The bytes of the database a SQLite file's header gives, as SQLite reads them: its page count
// counts when the header says it was written together with the change counter; 0: the whole file.
off_t sqliteDatabaseBytes(const unsigned char* header, size_t size)
{
    if (size < 100 || std::memcmp(header, "SQLite format 3", 16) != 0) return 0;
    const auto big = [&](size_t at) {
        return (quint32(header[at]) << 24) | (quint32(header[at + 1]) << 16) | (quint32(header[at + 2]) << 8) | quint32(header[at + 3]);
    };
    const quint32 stored = (quint32(header[16]) << 8) | header[17];
    const off_t pageSize = stored == 1 ? 65536 : off_t(stored);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return 0;
    const quint32 pages = big(28);
    if (pages == 0 || big(24) != big(92)) return 0;
    return pageSize * off_t(pages);
}

// The name the open file has now, every link resolved.
QString openedName(int fd)
{
    char name[PATH_MAX];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), name, sizeof name);
    return n > 0 ? QFile::decodeName(QByteArray(name, int(n))) : QString();
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}
}  // namespace

BackupRead ReadBackupOnce(const QString& file, const QString& into, const QString& siteDatabase,
                          const std::function<bool(unsigned char*, size_t, qint64 read)>& eachPiece,
                          const std::function<void()>& afterReading)
{
    const QByteArray path = QFile::encodeName(file);
    const Descriptor in(OpenForReadingBesideSite(file, siteDatabase));
    if (in.fd() < 0 && errno == EBUSY) return {SiteFileChosenText, QStringLiteral("the backup is one of the site's own files")};
    if (in.fd() < 0 && errno == EINVAL) return {QStringLiteral("备份文件不是普通文件"), QStringLiteral("the backup is not a plain file")};
    if (in.fd() < 0) return systemError("open the backup");
    struct stat opened {}, named {};
    if (::fstat(in.fd(), &opened) != 0 || ::stat(path.constData(), &named) != 0) return systemError("stat the backup");
    if (!sameFile(opened, named)) return changed("the backup was replaced as it was opened");
    if (const QString log = LogBesideTheBackup(openedName(in.fd()), siteDatabase); !log.isEmpty())
        return {log, QStringLiteral("a log beside the backup")};
    const Descriptor out(::open(QFile::encodeName(into).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd() < 0) return systemError("create the private copy");
    std::vector<unsigned char> buffer(size_t(1) << 20);
    off_t total = 0;
    off_t expected = opened.st_size;
    for (bool end = false; !end && total < expected;) {
        size_t filled = 0;
        const size_t wanted = size_t(std::min<off_t>(off_t(buffer.size()), expected - total));
        while (filled < wanted) {
            const ssize_t n = ::read(in.fd(), buffer.data() + filled, wanted - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return systemError("read the backup");
            if (n == 0) {
                end = true;
                break;
            }
            filled += size_t(n);
        }
        if (filled == 0) break;
        if (total == 0) {
            const off_t database = sqliteDatabaseBytes(buffer.data(), filled);
            if (database > 0 && database < expected) {
                expected = database;
                filled = std::min(filled, size_t(database));
            }
        }
        if (eachPiece && !eachPiece(buffer.data(), filled, qint64(total) + qint64(filled))) return {QString(), ReadingStoppedDetail};
        if (!writeAll(out.fd(), reinterpret_cast<const char*>(buffer.data()), filled)) return systemError("write the private copy");
        total += off_t(filled);
    }
    if (afterReading) afterReading();
    struct stat after {}, namedAfter {};
    if (::fstat(in.fd(), &after) != 0) return systemError("stat the backup");
    // A name that no longer leads to a file leads to another one than was read.
    if (::stat(path.constData(), &namedAfter) != 0) namedAfter = {};
    if (total != expected || !sameFile(opened, after) || !sameFile(opened, namedAfter))
        return changed("the backup was changed or replaced while it was read");
    return {};
}

QString LogBesideTheBackup(const QString& file, const QString& siteDatabase)
{
    const QString copied = QStringLiteral("：该备份是在数据库使用中复制的，文件本身的数据不完整。请关闭使用它的程序后重新复制，或用本程序的“数据备份”重新备份");
    const QString wal = file + QStringLiteral("-wal");
    if (struct stat log {}; ::stat(QFile::encodeName(wal).constData(), &log) == 0 && S_ISREG(log.st_mode) && log.st_size > 0)
        return QStringLiteral("备份文件旁有未并入的数据库日志“%1”").arg(QFileInfo(wal).fileName()) + copied;
    // A journal whose first byte is 0 was finished with: SQLite rolls back only the others.
    const QString journal = file + QStringLiteral("-journal");
    const Descriptor in(OpenForReadingBesideSite(journal, siteDatabase));
    // None there, or none a plain file: nothing to roll back. One of the site's files there, or one
    // that cannot be read, is taken for a log: what it holds is not known.
    if (in.fd() < 0 && (errno == ENOENT || errno == EINVAL)) return {};
    char first = 0;
    ssize_t n = -1;
    if (in.fd() >= 0) {
        do n = ::read(in.fd(), &first, 1);
        while (n < 0 && errno == EINTR);
    }
    if (n == 0 || (n == 1 && first == 0)) return {};
    return QStringLiteral("备份文件旁有未完成的数据库日志“%1”").arg(QFileInfo(journal).fileName()) + copied;
}

QString ForeignTextEncoding(const QString& file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = database.read(100);
    // Bytes 56 to 59: 1 is UTF-8; 2 and 3 are UTF-16.
    if (header.size() == 100 && header[56] == 0 && header[57] == 0 && header[58] == 0 && (header[59] == 2 || header[59] == 3))
        return QStringLiteral("备份文件的文字编码是 UTF-16，不是本系统写的备份");
    return {};
}
