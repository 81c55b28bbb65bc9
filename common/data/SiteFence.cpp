#include "SiteFence.h"
#include "Fdm.h"
#include <QFileInfo>
#include <QSqlQuery>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A lock of the open file itself (not of the process), so that closing another descriptor of the
// file drops nothing, and it ends with the program.
bool lockFile(int file, short type, int command)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(file, command, &lock) == 0 && (command != F_OFD_GETLK || lock.l_type == F_UNLCK);
}

// The file beside the site, created and locked; -1 when another program holds it.
int lockedFenceFile(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    for (;;) {
        const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (file < 0 || !lockFile(file, F_WRLCK, F_OFD_SETLK)) {
            if (file >= 0) ::close(file);
            return -1;
        }
        // The fence that held it before may have taken the name away meanwhile: the lock must be
        // on the file the name leads to.
        struct stat locked {}, named {};
        if (fstat(file, &locked) == 0 && ::stat(path.constData(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino)
            return file;
        ::close(file);
    }
}
}  // namespace

QString SiteFenceFile(const QString& databaseFile)
{
    const QString canonical = QFileInfo(databaseFile).canonicalFilePath();
    return (canonical.isEmpty() ? databaseFile : canonical) + QStringLiteral("-restoring");
}

bool SiteFileFenced(const QString& fenceFile)
{
    const int file = ::open(QFile::encodeName(fenceFile).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    const bool free = lockFile(file, F_RDLCK, F_OFD_GETLK);
    ::close(file);
    return !free;
}

bool SiteFenceRaised(TFdm& fdm)
{
    const SqlDialect& dialect = fdm.Dialect();
    if (dialect.fencesSiteByFile()) return SiteFileFenced(SiteFenceFile(fdm.ADOCon().databaseName()));
    return fdm.Scalar(dialect.siteFenceRaised()).toBool();
}

std::unique_ptr<SiteFence> SiteFence::Take(TFdm& site, QString* refusal)
{
    std::unique_ptr<SiteFence> fence(new SiteFence);
    const SqlDialect& dialect = site.Dialect();
    try {
        // Another restore holds the site, or is about to.
        if (SiteFenceRaised(site)) return *refusal = SiteRestoringText.toString(), nullptr;
    } catch (const DbError& e) {
        return *refusal = e.message(), nullptr;
    }
    if (dialect.fencesSiteByFile()) {
        fence->m_fileName = SiteFenceFile(site.ADOCon().databaseName());
        fence->m_file = lockedFenceFile(fence->m_fileName);
        if (fence->m_file < 0) return *refusal = SiteRestoringText.toString(), nullptr;
    }
    fence->m_holder = std::make_unique<TFdm>(site.ExeDir);
    TFdm& holder = *fence->m_holder;
    if (!holder.ConnectWith(site.Settings())) {
        qWarning("restore: the site not taken: %s", qPrintable(holder.LastError()));
        return *refusal = ConnectionLostText.toString(), nullptr;
    }
    QSqlQuery taking(holder.ADOCon());
    if (!dialect.sessionId().isEmpty() && taking.exec(dialect.sessionId()) && taking.next())
        fence->m_session = taking.value(0).toLongLong();
    for (const QString& statement : dialect.takeSiteFence(TakeWaitMs)) {
        if (taking.exec(statement)) continue;
        qWarning("restore: the site not taken: %s", qPrintable(taking.lastError().text()));
        taking.exec(QStringLiteral("ROLLBACK"));
        return *refusal = SiteFenceRefusedText, nullptr;
    }
    fence->m_writeLockHeld = dialect.fencesSiteByFile();
    return fence;
}

SiteFence::~SiteFence()
{
    if (m_holder && (m_writeLockHeld || !m_holder->Dialect().fencesSiteByFile())) {
        QSqlQuery giving(m_holder->ADOCon());
        giving.exec(m_holder->Dialect().giveSiteFenceBack());
    }
    // Its link closed, the server lets go of whatever it still holds.
    m_holder.reset();
    if (m_file >= 0) {
        ::unlink(QFile::encodeName(m_fileName).constData());
        ::close(m_file);
    }
}

void SiteFence::Admit(TFdm& restoring) { restoring.m_commits.passFence(); }

void SiteFence::LetTheCopyWrite()
{
    if (!m_writeLockHeld) return;
    QSqlQuery(m_holder->ADOCon()).exec(m_holder->Dialect().giveSiteFenceBack());
    m_writeLockHeld = false;
}

bool SiteFence::Holds(TFdm& asking) const
{
    const QString held = asking.Dialect().siteFenceHeldBy();
    return held.isEmpty() || asking.Scalar(held, {m_session}).isValid();
}
