#include "BackupReading.h"
#include <QFile>
#include <cerrno>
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

BackupRead ReadBackupOnce(const QString& file, const QString& into, const std::function<bool(unsigned char*, size_t, qint64 read)>& eachPiece,
                          const std::function<void()>& afterReading)
{
    const QByteArray path = QFile::encodeName(file);
    const Descriptor in(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd() < 0) return systemError("open the backup");
    struct stat opened {}, named {};
    if (::fstat(in.fd(), &opened) != 0 || ::stat(path.constData(), &named) != 0) return systemError("stat the backup");
    if (!S_ISREG(opened.st_mode)) return {QStringLiteral("备份文件不是普通文件"), QStringLiteral("the backup is not a plain file")};
    if (!sameFile(opened, named)) return changed("the backup was replaced as it was opened");
    const Descriptor out(::open(QFile::encodeName(into).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd() < 0) return systemError("create the private copy");
    std::vector<unsigned char> buffer(size_t(1) << 20);
    off_t total = 0;
    for (bool end = false; !end;) {
        size_t filled = 0;
        while (filled < buffer.size()) {
            const ssize_t n = ::read(in.fd(), buffer.data() + filled, buffer.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return systemError("read the backup");
            if (n == 0) {
                end = true;
                break;
            }
            filled += size_t(n);
        }
        if (filled == 0) break;
        if (eachPiece && !eachPiece(buffer.data(), filled, qint64(total) + qint64(filled))) return {QString(), ReadingStoppedDetail};
        if (!writeAll(out.fd(), reinterpret_cast<const char*>(buffer.data()), filled)) return systemError("write the private copy");
        total += off_t(filled);
    }
    if (afterReading) afterReading();
    struct stat after {}, namedAfter {};
    if (::fstat(in.fd(), &after) != 0) return systemError("stat the backup");
    // A name that no longer leads to a file leads to another one than was read.
    if (::stat(path.constData(), &namedAfter) != 0) namedAfter = {};
    if (total != opened.st_size || !sameFile(opened, after) || !sameFile(opened, namedAfter))
        return changed("the backup was changed or replaced while it was read");
    return {};
}
