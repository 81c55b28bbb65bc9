#include "data/Fdm.h"
#include "data/SiteFiles.h"
#include "login/SystemLog.h"
#include "support/DbFixture.h"
#include "support/FifoWatch.h"
#include "support/SiteVisitor.h"
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>

// A file is read beside a live SQLite site through OpenForReadingBesideSite: the site's own files
// are refused by whatever name or link they are reached, so is what is no plain file, every other
// file is read, and the program keeps its locks on the site either way.
namespace {
class SiteFilesTest : public DbTest {};
INSTANTIATE_TEST_SUITE_P(Db, SiteFilesTest, ::testing::Values(DbKind::Sqlite), BackendName);

TEST_P(SiteFilesTest, TheSitesOwnFilesAreRefusedByAnyNameAndOthersRead)
{
    const QString database = fdm->ADOCon().databaseName();
    WriteSystemLog(*fdm, QStringLiteral("Admin"), QStringLiteral("before"), QStringLiteral("TC"));
    QTemporaryDir elsewhere;
    const QString hardLink = elsewhere.filePath(QStringLiteral("hard.bak")), softLink = elsewhere.filePath(QStringLiteral("soft.bak"));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_TRUE(QFile::link(database + QStringLiteral("-shm"), softLink));
    for (const QString& file : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm"), hardLink, softLink}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(IsFileOfSite(file, database));
        errno = 0;
        EXPECT_EQ(OpenForReadingBesideSite(file, database), -1);
        EXPECT_EQ(errno, EBUSY);
    }
    // Told apart through descriptors that only name the files: their closing dropped no lock.
    EXPECT_TRUE(HoldsItsSqliteSite(*fdm, QStringLiteral("afterrefusals")));

    const QString other = elsewhere.filePath(QStringLiteral("other.bak"));
    QFile written(other);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("SQLite format 3");
    written.close();
    EXPECT_FALSE(IsFileOfSite(other, database));
    const int fd = OpenForReadingBesideSite(other, database);
    ASSERT_GE(fd, 0);
    char read[15] = {};
    EXPECT_EQ(::read(fd, read, sizeof read), qint64(sizeof read));
    ::close(fd);
    EXPECT_EQ(QByteArray(read, sizeof read), QByteArray("SQLite format 3"));
    // With no site named, the site's file is read as any other, and closing that read drops the
    // program's locks: what the refusals above keep from happening.
    const int plain = OpenForReadingBesideSite(database, QString());
    ASSERT_GE(plain, 0);
    ::close(plain);
    EXPECT_FALSE(HoldsItsSqliteSite(*fdm, QStringLiteral("afterplainread")));
}

// A FIFO's opening waits for a writer and a device's reading may never end: neither is opened,
// by its name or through a link.
TEST_P(SiteFilesTest, WhatIsNoPlainFileIsRefusedUnopened)
{
    const QString database = fdm->ADOCon().databaseName();
    QTemporaryDir elsewhere;
    const FifoWatch fifo(elsewhere.filePath(QStringLiteral("fifo.bak")));
    ASSERT_TRUE(fifo.made());
    const QString linked = elsewhere.filePath(QStringLiteral("linked.bak"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("fifo.bak")), linked));
    for (const QString& file : {elsewhere.filePath(QStringLiteral("fifo.bak")), linked, elsewhere.path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(file.toStdString());
        errno = 0;
        const int fd = OpenForReadingBesideSite(file, database);
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_FALSE(fifo.opened());
}
}  // namespace
