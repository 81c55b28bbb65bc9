/*
 * Checks what surrounds the copied rows: file modes, rotation under a wrong clock, named and
 * logged causes of failure, the operator's right, and which files a restore may open. SetUp puts
 * in one member with 12.5 in czje; most tests back the site up, disturb something and look at the
 * result of BackupInto or RestoreFrom. Failing client tools are shell scripts handed in through
 * PostgresTools. The SQLite tests reconnect before each attempt, so locks lost in one cannot spoil
 * the next. The last test runs a restore under a PostgreSQL login with limited rights.
 */
#include "../SettingsFixture.h"
#include "data/Money.h"
#include "login/OperatorRights.h"
#include "maintenance/BackupFolders.h"
#include "maintenance/BackupReading.h"
#include "maintenance/MaintenanceService.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "settings/SettingsResult.h"
#include "support/FifoWatch.h"
#include "support/SiteVisitor.h"
#include "support/SqliteLocks.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// Backups that exist, are private and say why they fail; restores that need the right and say
// what blocks them.
namespace {
// The permission bits of the file or folder itself, as the system keeps them.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    // The failure value has bits outside the 0777 mask, so a missing path can never equal an
    // expected mode such as 0600 and the comparison fails visibly.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 07777;
    return st.st_mode & 0777;
}

// An executable script standing in for a client tool.
QString fakeTool(const QTemporaryDir& dir, const char* name, const char* body)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray("#!/bin/sh\n") + body + "\n");
    // Closing writes out the buffered text, and Linux refuses to run a file that is still open for
    // writing.
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Counts folders only, so a plain file beside the backups does not change the number.
int subFolders(const QString& folder) { return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }
}  // namespace

class BackupSafetyTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so it has
        // to be asked for here before fdm is used.
        if (HasFatalFailure() || IsSkipped()) return;
        fdm->Run("INSERT INTO hy (Id, hybh, hyxm, czje) VALUES ('M1', '8001', ?, 12.5)", {QStringLiteral("王五")});
    }
    // The text goes into a LIKE pattern, where an underscore in it stands for any one character:
    // "no-such-pg_dump" would also match "no-such-pg-dump". That is close enough for the counts
    // made here.
    int failureLogs(const QString& category, const QString& containing)
    {
        return Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_lb = ? AND xtrz_nr LIKE ?"),
                     {category, u'%' + containing + u'%'});
    }
    QTemporaryDir backups;
};
DB_TEST_SUITE(BackupSafetyTest);

TEST_P(BackupSafetyTest, BackupsTheirFoldersAndTheCorrectionLogAreOwnerOnly)
{
    // Neither "site" nor "autobak" exists yet. The backup has to make both, and each level must
    // come out closed to others, not just the innermost.
    const QString folder = backups.filePath(QStringLiteral("site/autobak"));
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(folder, QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    EXPECT_EQ(modeOf(backup.LastFile), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(backup.LastFile).absolutePath()), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(backups.filePath(QStringLiteral("site"))), 0700u);

    QDir().mkpath(exeDir() + QStringLiteral("LOG"));  // an older, world-readable log folder
    // These flags add up to 0755. The correction must tighten a folder that is already there to
    // 0700, not only create new ones that way.
    QFile::setPermissions(exeDir() + QStringLiteral("LOG"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                 QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                                 QFile::ExeGroup);
    const CorrectionResult corrected = MaintenanceService(*fdm, who).Correct(QDateTime::currentDateTime());
    ASSERT_TRUE(corrected.ok) << qPrintable(corrected.error);
    ASSERT_FALSE(corrected.logFile.isEmpty());
    EXPECT_EQ(modeOf(corrected.logFile), 0600u);
    EXPECT_EQ(modeOf(exeDir() + QStringLiteral("LOG")), 0700u);
}

TEST_P(BackupSafetyTest, RotationNeverDeletesTheBackupJustWritten)
{
    // A station clock that ran ahead named these.
    for (int i = 0; i < 19; ++i)
        QDir(backups.path()).mkdir(BackupSubFolderName(QDateTime(QDate(2099, 1, 1), QTime(0, 0)).addSecs(i)));
    SiteBackup backup(*fdm);
    // By name the new backup of 2026 is the oldest of the 20 folders, so plain rotation would
    // delete it at once. The oldest of the others, the first of 2099, has to go in its place.
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime(QDate(2026, 6, 1), QTime(9, 0))), BackupResult::Written);
    EXPECT_TRUE(QFileInfo(backup.LastFile).isFile());
    EXPECT_EQ(subFolders(backups.path()), 19);
    EXPECT_FALSE(QDir(backups.path()).exists(QStringLiteral("BAK2099_01_01 00_00_00")));
}

TEST_P(BackupSafetyTest, TwoBackupsInOneSecondBothSucceed)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(9, 0, 5));
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), now), BackupResult::Written) << qPrintable(backup.LastError);
    const QString first = backup.LastFile;
    // The same time is passed again, so the obvious folder name is already taken. The second
    // backup must find another name, one that still counts as a backup folder's, and must leave
    // the first file alone.
    ASSERT_EQ(backup.BackupInto(backups.path(), now), BackupResult::Written) << qPrintable(backup.LastError);
    EXPECT_NE(backup.LastFile, first);
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_TRUE(QFileInfo(backup.LastFile).isFile());
    EXPECT_EQ(subFolders(backups.path()), 2);
    EXPECT_TRUE(IsBackupSubFolderName(QFileInfo(QFileInfo(backup.LastFile).absolutePath()).fileName()));
}

TEST_P(BackupSafetyTest, AFailedBackupNamesItsCauseAndLogsIt)
{
    // A folder that cannot be made: a file stands where it should be.
    QFile blocker(backups.filePath(QStringLiteral("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The code reaches the log through the pointer given to SiteBackup, and the query below looks
    // for the row under it.
    who.OperatorCode = QStringLiteral("0007");
    SiteBackup backup(*fdm, PostgresTools{}, &who);
    EXPECT_EQ(backup.BackupInto(backups.filePath(QStringLiteral("taken/bak")), QDateTime::currentDateTime()),
              BackupResult::FolderFailed);
    EXPECT_TRUE(backup.LastFailure().contains(QStringLiteral("taken/bak"))) << qPrintable(backup.LastFailure());
    // Compares the whole log text, so what the operator is told and what is logged cannot drift
    // apart.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_Czy = '0007' AND xtrz_lb = 'TC' AND xtrz_nr = ?"),
                    {QStringLiteral("备份失败：") + backup.LastFailure()}),
              1);
    EXPECT_EQ(backup.BackupInto(QString(), QDateTime::currentDateTime()), BackupResult::FolderFailed);
    EXPECT_FALSE(backup.LastFailure().isEmpty());

    // The remaining causes come from pg_dump, which a SQLite backup does not use.
    if (kind() != DbKind::Postgres) return;
    QTemporaryDir tools;
    // One tool that cannot be found and two that write a typical pg_dump error to standard error
    // and exit with 1. Each cause is the part of the operator's message expected for it: the
    // tool's name, a full disk, a refused login.
    const struct {
        QString dump;
        const char* cause;
    } cases[] = {
        {QStringLiteral("no-such-pg_dump"), "no-such-pg_dump"},
        {fakeTool(tools, "full", "echo 'pg_dump: error: could not write to output file: No space left on device' >&2; exit 1"),
         "磁盘空间不足"},
        {fakeTool(tools, "refused",
                  "echo 'pg_dump: error: connection to server failed: FATAL:  password authentication failed' >&2; exit 1"),
         "拒绝了登录"},
    };
    for (const auto& c : cases) {
        SiteBackup failing(*fdm, PostgresTools{c.dump, QStringLiteral("pg_restore")}, &who);
        // Only success is ruled out, because a missing tool and a failing one give different
        // results.
        EXPECT_NE(failing.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written);
        EXPECT_TRUE(failing.LastFailure().contains(QString::fromUtf8(c.cause))) << qPrintable(failing.LastFailure());
        // Exactly one row for each cause: the failure must be logged, and logged once.
        EXPECT_EQ(failureLogs(QStringLiteral("TC"), QString::fromUtf8(c.cause)), 1) << c.cause;
    }
}

TEST_P(BackupSafetyTest, AFailedRestoreNamesItsCauseAndLogsIt)
{
    const QString garbage = backups.filePath(QStringLiteral("garbage.bak"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
    file.close();
    const RestoreResult bad = SiteRestore(*fdm, who).RestoreFrom(garbage);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.startsWith(RestoreFailedText));
    EXPECT_TRUE(bad.message.contains(QStringLiteral("不是本系统可用的数据库备份"))) << qPrintable(bad.message);
    // The refusal leaves a single row under SC, the category for restores; failed backups are
    // found under TC.
    EXPECT_EQ(failureLogs(QStringLiteral("SC"), QStringLiteral("数据恢复失败：")), 1);

    if (kind() != DbKind::Postgres) return;
    // The file is the garbage from above, yet the message must name the missing tool, as that is
    // what the operator has to put right first.
    const RestoreResult noTool =
        SiteRestore(*fdm, who, PostgresTools{QStringLiteral("pg_dump"), QStringLiteral("no-such-pg_restore")}).RestoreFrom(garbage);
    EXPECT_TRUE(noTool.message.contains(QStringLiteral("no-such-pg_restore"))) << qPrintable(noTool.message);
    // The site is copied before a restore: without pg_dump nothing goes in.
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    // The member is in the backup but no longer in the site, so a count of 0 at the end proves
    // that the restore did not go ahead without its copy.
    fdm->Run("DELETE FROM hy");
    const RestoreResult noDump =
        SiteRestore(*fdm, who, PostgresTools{QStringLiteral("no-such-pg_dump"), QStringLiteral("pg_restore")}).RestoreFrom(backup.LastFile);
    EXPECT_TRUE(noDump.message.contains(QStringLiteral("no-such-pg_dump"))) << qPrintable(noDump.message);
    EXPECT_EQ(Count("SELECT count(*) FROM hy"), 0);
}

// One of the site's own files, chosen by its name or through a link, is refused unread: closing
// the read would drop every lock the program's connection holds on it.
TEST_P(BackupSafetyTest, ARestoreFromOneOfTheSitesOwnFilesIsRefusedUnread)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "a PostgreSQL site is no file of the station's";
    const QString database = fdm->ADOCon().databaseName();
    const QString hardLink = backups.filePath(QStringLiteral("hard.bak")), softLink = backups.filePath(QStringLiteral("soft.bak"));
    // A hard link is the same file under another name, and a symbolic link leads to it. Comparing
    // paths as text would recognise neither.
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_TRUE(QFile::link(database, softLink));
    int n = 0;
    // The -wal and -shm files belong to the open database as much as the main file does, so
    // choosing one of them must be refused too.
    for (const QString& chosen : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm"), hardLink, softLink}) {
        SCOPED_TRACE(chosen.toStdString());
        // Each on a connection that holds every lock it should, with a change in the log.
        ASSERT_TRUE(fdm->ConnectWith(settings()));
        fdm->Run("UPDATE hy SET czje = czje + 1");
        const RestoreResult refused = SiteRestore(*fdm, who).RestoreFrom(chosen);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.message.contains(SiteFileChosenText)) << qPrintable(refused.message);
        // The counter gives each check a name of its own, from afterrestore1 to afterrestore5.
        EXPECT_TRUE(HoldsItsSqliteSite(*fdm, QStringLiteral("afterrestore%1").arg(++n)));
    }
}

// What lies beside a chosen backup is looked at only when it is a plain file and through the open
// that refuses the site's own files: a journal there that is a link to one of them is refused as
// a log, unread, and a FIFO, whose opening would wait for a writer that never comes, is no log.
TEST_P(BackupSafetyTest, WhatLiesBesideABackupIsOpenedOnlyAsAPlainFileThatIsNoneOfTheSites)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "a PostgreSQL archive has no log beside it";
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    const QString database = fdm->ADOCon().databaseName();
    // SQLite looks for a rollback journal under the database's name with "-journal" added, so this
    // is where an unfinished log of the backup would lie.
    const QString journal = backup.LastFile + QStringLiteral("-journal");
    const auto encoded = [](const QString& path) { return QFile::encodeName(path); };
    const struct {
        const char* name;
        std::function<bool()> make;
    } besides[] = {
        {"a symbolic link to the site's database", [&] { return QFile::link(database, journal); }},
        {"a hard link to the site's database", [&] { return ::link(encoded(database).constData(), encoded(journal).constData()) == 0; }},
        {"a symbolic link to the site's shared memory", [&] { return QFile::link(database + QStringLiteral("-shm"), journal); }},
    };
    int n = 0;
    for (const auto& beside : besides) {
        SCOPED_TRACE(beside.name);
        ASSERT_TRUE(fdm->ConnectWith(settings()));
        fdm->Run("UPDATE hy SET czje = czje + 1");
        // The locks are recorded before the link is made and compared after the refusal. Opening
        // and closing the link's target within this process would drop them, even if the restore
        // were still refused.
        const SqliteLocks held = SqliteLocksHeld(database);
        ASSERT_TRUE(beside.make());
        const RestoreResult refused = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
        // Removes the link and not its target, and does so before the expectations, so the next
        // round can make its own link under the same name.
        QFile::remove(journal);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.message.contains(QStringLiteral("备份文件旁有未完成的数据库日志"))) << qPrintable(refused.message);
        EXPECT_EQ(SqliteLocksHeld(database), held);
        EXPECT_TRUE(HoldsItsSqliteSite(*fdm, QStringLiteral("besidebackup%1").arg(++n)));
    }

    ASSERT_TRUE(fdm->ConnectWith(settings()));
    // The rounds above raised czje from 12.5 to 15.5, and this sets it to 99. The backup is older
    // than all of that, so only a real restore gives 12.5 again.
    fdm->Run("UPDATE hy SET czje = 99");
    const FifoWatch fifo(journal);
    ASSERT_TRUE(fifo.made());
    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    // The pipe must not even have been opened, whatever the outcome. The restore itself goes
    // through, since a pipe is no log that would make the backup incomplete.
    EXPECT_FALSE(fifo.opened());
    EXPECT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    EXPECT_EQ(Money::fromVariant(openSecond()->Scalar("SELECT czje FROM hy WHERE Id = 'M1'")), Money::fromString(QStringLiteral("12.5")));
}

TEST_P(BackupSafetyTest, RestoreNeedsTheMaintenanceRight)
{
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written);
    fdm->Run("DELETE FROM hy");
    // The same operator, file and site are used for both attempts and only this flag changes, so
    // the refusal can have no other cause.
    who.OperatorRights.xtcsh = false;
    const RestoreResult refused = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, NoRightText);
    // The member was deleted after the backup, so 0 shows that the refused restore wrote nothing.
    EXPECT_EQ(Count("SELECT count(*) FROM hy"), 0);
    who.OperatorRights.xtcsh = true;
    ASSERT_TRUE(SiteRestore(*fdm, who).RestoreFrom(backup.LastFile).ok);
    EXPECT_EQ(Count("SELECT count(*) FROM hy"), 1);
}

namespace {
// A login that owns the site's database but is no superuser, as a site sets one up; dropped
// again with everything it owns handed back.
class SiteLogin {
public:
    SiteLogin(TFdm& admin, const QString& database) : m_admin(admin)
    {
        // Roles belong to the whole server and not to one database, so the process id keeps test
        // runs side by side from taking each other's role. One left behind under the same number
        // is dropped first.
        m_role = QStringLiteral("site_login_%1").arg(getpid());
        admin.Run(QStringLiteral("DROP ROLE IF EXISTS ") + m_role);
        admin.Run(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(m_role));
        admin.Run(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO %2").arg(database, m_role));
        QSqlQuery tables = admin.Run(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'"));
        QStringList names;
        while (tables.next()) names << tables.value(0).toString();
        // Owning the database does not bring ownership of its tables, so each is handed over by
        // itself. The names are collected first, so the ALTER statements do not run in the middle
        // of reading the list.
        for (const QString& table : names) admin.Run(QStringLiteral("ALTER TABLE \"%1\" OWNER TO %2").arg(table, m_role));
    }
    ~SiteLogin()
    {
        // An exception leaving a destructor would end the whole test program, so a database error
        // is turned into a test failure instead.
        try {
            if (!m_admin.IsConnected()) m_admin.Connect();
            // PostgreSQL will not drop a role that still owns objects or holds privileges. The
            // first statement hands the objects over, the second removes the grants that remain,
            // and only then can the role go; in the other order DROP OWNED would delete the site's
            // tables.
            m_admin.Run(QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER").arg(m_role));
            m_admin.Run(QStringLiteral("DROP OWNED BY ") + m_role);
            m_admin.Run(QStringLiteral("DROP ROLE ") + m_role);
        } catch (const DbError& e) {
            ADD_FAILURE() << qPrintable(e.detail());
        }
    }
    QString role() const { return m_role; }

private:
    // A reference only: the administrator's connection has to outlive this object, whose
    // destructor still uses it.
    TFdm& m_admin;
    QString m_role;
};
}  // namespace

TEST_P(BackupSafetyTest, PostgresRestoresUnderASiteLoginThatIsNoSuperuser)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "logins and sessions are PostgreSQL's";
    // Made under the administrator: the archive names the administrator as owner.
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);

    // Declared before the two connections that use the role, so it is destroyed after them, even
    // when an assertion leaves the test early.
    SiteLogin login(*fdm, settings().database);
    DbSettings asSite = settings();
    asSite.user = login.role();
    TFdm site(exeDir());
    ASSERT_TRUE(site.ConnectWith(asSite)) << qPrintable(site.LastError());
    TFdm otherStation(exeDir());
    ASSERT_TRUE(otherStation.ConnectWith(asSite));
    site.Run("DELETE FROM hy");
    const QString count = QStringLiteral("SELECT count(*) FROM hy");
    // Prepares the statement on the other station before the restore and releases its result, so
    // no open read stands in the way. The same text is used again below to reach the kept
    // statement.
    otherStation.RunKept(count).finish();

    // The administrator's session and the other station's stay open: the other station reads the
    // restored site on its own connection, its statements kept prepared too.
    const RestoreResult restored = SiteRestore(site, who).RestoreFrom(backup.LastFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.error);
    EXPECT_EQ(site.Scalar("SELECT count(*) FROM hy").toInt(), 1);
    // The archive was made under the administrator, yet no table may end up with another owner
    // than the site's login, which could not alter it later.
    EXPECT_EQ(site.Scalar("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tableowner <> current_user").toInt(), 0);
    QSqlQuery& kept = otherStation.RunKept(count);
    ASSERT_TRUE(kept.next());
    EXPECT_EQ(kept.value(0).toInt(), 1);
    kept.finish();
    EXPECT_EQ(fdm->Scalar(count).toInt(), 1);

    // Both sessions end here, before the login's destructor takes its role away.
    site.Disconnect();
    otherStation.Disconnect();
}
