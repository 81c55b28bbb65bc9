/*
 * Backs up a live site, changes it, restores it and checks that the rows come back, or that a
 * refused file leaves the site as it was. The usual path is seed, BackupInto a temporary folder,
 * some damage to the rows, then RestoreFrom on the file in LastFile. Results are mostly read
 * through a second connection and compared as text, with xtrz left out because restores write
 * their log rows there. Foreign or altered files are built from scratch databases, which the
 * PostgreSQL branches load and dump with the client tools. The last test covers folder rotation
 * and needs no database.
 */
#include "support/SiteRows.h"
#include "../SettingsFixture.h"
#include "data/Schema.h"
#include "maintenance/BackupFolders.h"
#include "maintenance/PostgresTools.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "maintenance/SqliteConnection.h"
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include "support/TestPostgres.h"
#include <unistd.h>

namespace {
// Every row of every table, as text, in a fixed order; a failed restore adds its log row only.
QStringList snapshot(TFdm& fdm, const QStringList& skip = {}) { return SiteRows(fdm, skip); }

// QDir::System also lists broken links and special files, so nothing unusual left in the folder
// escapes the count. The sort puts backup folders in order of time, because their names run from
// year down to second; the newest comes last.
QStringList folderNames(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    names.sort();
    return names;
}

// Gives the folder name for n seconds after midnight, so stamp(5) is "BAK2026_01_01 00_00_05". A
// smaller n is an older backup, and stamp(0) is the first that rotation should remove.
QString stamp(int n) { return BackupSubFolderName(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(n)); }
}  // namespace

class BackupRestoreTest : public SettingsTest {
protected:
    // The rows mix Chinese text, whole numbers, decimal amounts and a time with seconds, so a
    // value that loses its encoding or precision on the way shows up in the snapshot. Member M1 is
    // the row the other tests delete or change.
    void seed()
    {
        fdm->Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, DeskDepart) VALUES (?, ?, ?, ?)", {"101", "男宾手牌", 1, "0000"});
        fdm->Run("INSERT INTO hy (Id, hybh, CardNum, hyxm, czje, dqjf, xfcs) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {"M1", "8001", "C1", "王五", "123.45", 7, 2});
        fdm->Run("INSERT INTO Jzzd (Zdh, zdkhbh, xfje, jzsj) VALUES (?, ?, ?, ?)",
                 {"B1", "M1", "88.80", QDateTime(QDate(2026, 5, 1), QTime(12, 30, 15))});
    }
    // Made anew for each test and removed with its contents afterwards, so the tests can count on
    // an empty folder at the start.
    QTemporaryDir backups;
};

TEST_P(BackupRestoreTest, RestoreGivesBackTheDatabaseRowForRow)
{
    seed();
    // Taken before the backup, so it describes exactly what the file should hold.
    const QStringList before = snapshot(*fdm, {"xtrz"});
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path() + u'/', QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    ASSERT_TRUE(QFileInfo(backup.LastFile).size() > 0);

    // One delete, one update and one insert: the restore has to bring back M1, reset the status to
    // 1 and also take away B2, which a mere re-insert of the saved rows would leave in place.
    fdm->Run("DELETE FROM hy");
    fdm->Run("UPDATE Sph SET Deskstatus = 0");
    fdm->Run("INSERT INTO Jzzd (Zdh, xfje) VALUES ('B2', 1)");
    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.error);
    EXPECT_TRUE(restored.message.startsWith(RestoreDoneText)) << qPrintable(restored.message);

    // A new connection sees only what was committed, not some state that lives in the restoring
    // connection alone.
    auto fresh = openSecond();
    EXPECT_EQ(snapshot(*fresh, {"xtrz"}), before);
}

// The changes' commit marks are the server's record of what it committed, not the site's: a
// restore takes none from its file.
TEST_P(BackupRestoreTest, NoCommitMarkComesFromTheBackup)
{
    // The mark is in the site while the backup is written and gone before the restore, so finding
    // it afterwards could only mean that it came out of the file.
    fdm->Run("INSERT INTO CommitMarks (MarkKey, MarkedAt) VALUES ('from-the-file', ?)", {QDateTime::currentDateTime()});
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path() + u'/', QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    fdm->Run("DELETE FROM CommitMarks WHERE MarkKey = 'from-the-file'");
    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.error);
    auto fresh = openSecond();
    // A query without a row gives an invalid value, which here means that the mark is absent.
    EXPECT_FALSE(fresh->Scalar("SELECT 1 FROM CommitMarks WHERE MarkKey = 'from-the-file'").isValid());
}

TEST_P(BackupRestoreTest, ABadOrNewerBackupChangesNothing)
{
    seed();
    SiteBackup backup(*fdm);
    // The site claims one version too many just while the backup is written: with a latest version
    // of 12, the file would say 13. The row is deleted again below, so only the file is ahead of
    // the program.
    fdm->Run("INSERT INTO SchemaVersion (version, description, applied) VALUES (?, ?, ?)",
             {LatestSchemaVersion() + 1, "from the future", QDateTime::currentDateTime()});
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    fdm->Run("DELETE FROM SchemaVersion WHERE version = ?", {LatestSchemaVersion() + 1});
    // With the member deleted from the site but kept in the file, even a partly applied restore
    // would differ from the snapshot taken next.
    fdm->Run("DELETE FROM hy");
    const QStringList before = snapshot(*fdm, {"xtrz"});

    const RestoreResult newer = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    EXPECT_FALSE(newer.ok);
    EXPECT_TRUE(newer.message.startsWith(RestoreFailedText)) << qPrintable(newer.message);
    EXPECT_TRUE(newer.error.contains("newer")) << qPrintable(newer.error);

    const QString garbage = backups.filePath("garbage.bak");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Eight kilobytes of one letter carry neither SQLite's header nor that of a PostgreSQL
    // archive, though the size is plausible for a small database.
    file.write(QByteArray(8192, 'x'));
    file.close();
    EXPECT_FALSE(SiteRestore(*fdm, who).RestoreFrom(garbage).ok);
    EXPECT_FALSE(SiteRestore(*fdm, who).RestoreFrom(backups.filePath("missing.bak")).ok);

    // One comparison at the end covers all three attempts: the newer, the garbled and the missing
    // file.
    auto fresh = openSecond();
    EXPECT_EQ(snapshot(*fresh, {"xtrz"}), before);
}

// The restore commits the new site in the site's write-ahead log and writes it into the file
// after, off the operator's wait: the file alone then holds it.
TEST_P(BackupRestoreTest, TheRestoredSiteReachesTheFileItselfAfterTheRestore)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "PostgreSQL keeps no log beside the site";
    seed();
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path() + u'/', QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    fdm->Run("UPDATE hy SET hyxm = '赵六'");
    // Moves the changed name into the database file and empties the log. Without this the file
    // might still hold 王五 from before the change, and the check below would pass although the
    // restore had written nothing into it.
    fdm->Run("PRAGMA wal_checkpoint(TRUNCATE)");
    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.error);
    // Waiting on a future that has no state behind it is undefined, so validity is asserted first.
    // The wait must end before the copy, or the copy could catch the file half written.
    ASSERT_TRUE(restored.logWritten.valid());
    restored.logWritten.wait();

    // Only the main file is copied, under a name that has no log beside it. Whatever the query
    // finds must therefore be in the file itself.
    const QString fileAlone = backups.filePath(QStringLiteral("file-alone.db"));
    ASSERT_TRUE(QFile::copy(fdm->ADOCon().databaseName(), fileAlone));
    SqliteConnection file(fileAlone, false);
    SqliteStatement member(file.db(), "SELECT hyxm FROM hy WHERE Id = 'M1'");
    ASSERT_EQ(member.step(), SQLITE_ROW);
    EXPECT_EQ(member.text(0), "王五");
}

namespace {
// Another program's database that happens to keep a SchemaVersion table with this system's
// versions, and tables of its own, one of them named like one of this system's.
QString foreignBackup(DbKind kind, const QString& folder, QString* error)
{
    // Every version from 1 to the latest is recorded, so a check of the version number alone would
    // accept this database. Its layout gives it away: this hy has only id and name, and lacks
    // columns such as hybh and czje.
    const auto fill = [](TFdm& other) {
        other.Run("CREATE TABLE SchemaVersion (version INTEGER NOT NULL PRIMARY KEY, description TEXT, applied TEXT)");
        for (int v = 1; v <= LatestSchemaVersion(); ++v) other.Run("INSERT INTO SchemaVersion (version) VALUES (?)", {v});
        other.Run("CREATE TABLE hy (id TEXT, name TEXT)");
        other.Run("INSERT INTO hy VALUES ('x', 'y')");
        other.Run("CREATE TABLE orders (a INTEGER)");
    };
    DbSettings s;
    if (kind == DbKind::Sqlite) {
        s.kind = DbKind::Sqlite;
        s.database = folder + QStringLiteral("/other.bak");
        TFdm other(folder + u'/');
        // The comma expression stores the cause and returns an empty path; callers take an empty
        // path as failure and then read *error.
        if (!other.ConnectWith(s)) return *error = other.LastError(), QString();
        fill(other);
        return s.database;
    }
    const QString database = TestPostgres::createDatabase(QStringLiteral("foreign"), error);
    if (database.isEmpty()) return {};
    s = TestPostgres::settings(database);
    {
        // The inner block ends this connection before the dump and the drop, since PostgreSQL
        // refuses to drop a database that still has sessions.
        TFdm other(folder + u'/');
        if (!other.ConnectWith(s)) return *error = other.LastError(), QString();
        fill(other);
    }
    const QString file = folder + QStringLiteral("/other.bak");
    const ToolRun dump = RunPostgresTool(FindTool(QStringLiteral("pg_dump")), s,
                                         {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file}, true);
    // Dropped before the dump's result is looked at, so a failed dump does not leave the scratch
    // database on the server.
    TestPostgres::dropDatabase(database);
    if (!dump.ok) return *error = dump.error, QString();
    return file;
}
}  // namespace

TEST_P(BackupRestoreTest, AnotherProgramsDatabaseChangesNothing)
{
    seed();
    QString error;
    const QString other = foreignBackup(kind(), backups.path(), &error);
    ASSERT_FALSE(other.isEmpty()) << qPrintable(error);
    const QStringList before = snapshot(*fdm, {"xtrz"});

    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(other);
    EXPECT_FALSE(restored.ok);
    EXPECT_TRUE(restored.message.contains(QStringLiteral("不是本系统可用的数据库备份"))) << qPrintable(restored.message);
    EXPECT_TRUE(restored.error.contains(QStringLiteral("not a database of this system"))) << qPrintable(restored.error);
    auto fresh = openSecond();
    EXPECT_EQ(snapshot(*fresh, {"xtrz"}), before);
    // The table exists only in the foreign file, so finding it here would mean that some of the
    // file's layout had been let in.
    EXPECT_FALSE(TableNames(*fresh).contains(QStringLiteral("orders"), Qt::CaseInsensitive));
    // After the refusal the site must still pass the program's own schema preparation, not merely
    // show the same rows.
    QString upgrade;
    EXPECT_TRUE(PrepareSchema(*fresh, &upgrade)) << qPrintable(upgrade);
}

// This system's backup with one column gone: it claims a version whose layout it does not have.
TEST_P(BackupRestoreTest, ABackupLackingAColumnChangesNothing)
{
    seed();
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    QString file = backup.LastFile;
    const QString dropColumn = QStringLiteral("ALTER TABLE hy DROP COLUMN hyxm");
    // A SQLite backup is itself a database and can be altered in place. A PostgreSQL archive
    // cannot, so it is loaded into a scratch database, altered there and dumped again to a new
    // file.
    if (kind() == DbKind::Sqlite) {
        DbSettings s;
        s.kind = DbKind::Sqlite;
        s.database = file;
        TFdm copy(backups.path() + u'/');
        ASSERT_TRUE(copy.ConnectWith(s)) << qPrintable(copy.LastError());
        copy.Run(dropColumn);
    } else {
        QString error;
        const QString database = TestPostgres::createDatabase(QStringLiteral("lacking"), &error);
        ASSERT_FALSE(database.isEmpty()) << qPrintable(error);
        const DbSettings s = TestPostgres::settings(database);
        // With --no-owner the loaded objects belong to the login that connects, whichever owner
        // the archive names.
        const ToolRun in = RunPostgresTool(FindTool(QStringLiteral("pg_restore")), s, {QStringLiteral("--no-owner"), file}, true);
        // A failure is only remembered here. An assertion would leave the test at once and skip
        // the dropDatabase below, so both tool results are asserted after the drop.
        if (in.ok) {
            TFdm copy(backups.path() + u'/');
            if (copy.ConnectWith(s)) copy.Run(dropColumn);
        }
        file = backups.filePath("lacking.bak");
        const ToolRun out = RunPostgresTool(FindTool(QStringLiteral("pg_dump")), s,
                                            {QStringLiteral("--format=custom"), QStringLiteral("--file=") + file}, true);
        TestPostgres::dropDatabase(database);
        ASSERT_TRUE(in.ok && out.ok) << qPrintable(in.error + out.error);
    }
    fdm->Run("DELETE FROM hy");
    const QStringList before = snapshot(*fdm, {"xtrz"});

    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(file);
    EXPECT_FALSE(restored.ok);
    // The refusal has to name the missing column as table.column, so the cause can be found
    // without comparing layouts by hand.
    EXPECT_TRUE(restored.error.contains(QStringLiteral("hy.hyxm"))) << qPrintable(restored.error);
    auto fresh = openSecond();
    EXPECT_EQ(snapshot(*fresh, {"xtrz"}), before);
}

// A backup that records an older version than its layout has: the site is built by this
// program's own migrations for that version, whatever the file holds, and brought up to date.
TEST_P(BackupRestoreTest, ABackupIsBuiltByThisProgramsOwnMigrations)
{
    seed();
    const int latest = LatestSchemaVersion();
    // The file then records everything but the newest version, while its tables already have the
    // newest layout. If the latest is 12, it claims 11. The row is put back after the backup so
    // that the live site stays consistent.
    fdm->Run("DELETE FROM SchemaVersion WHERE version = ?", {latest});
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    fdm->Run("INSERT INTO SchemaVersion (version, description, applied) VALUES (?, 'back', '')", {latest});
    fdm->Run("DELETE FROM hy");

    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    auto fresh = openSecond();
    EXPECT_EQ(CurrentSchemaVersion(*fresh), latest);
    EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM hy").toInt(), 1);
    // The rebuilt hy must refuse an amount of 10 to the 15th, which shows that the column's limit
    // is there again and not only the rows.
    EXPECT_ANY_THROW(fresh->Run("UPDATE hy SET czje = 1000000000000000"));
}

TEST_P(BackupRestoreTest, TheFileIsTakenAsChosen)
{
    seed();
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    // Both oddly named copies hold the member, while the plain "x.bak" made further down comes
    // from a site without it. A restore that trimmed the blank would open the wrong file and give
    // a count of 0 instead of 1.
    ASSERT_TRUE(QFile::copy(backup.LastFile, backups.filePath("x.bak ")));
    ASSERT_TRUE(QFile::copy(backup.LastFile, backups.filePath("-x.bak")));
    fdm->Run("DELETE FROM hy");
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    ASSERT_TRUE(QFile::copy(backup.LastFile, backups.filePath("x.bak")));  // a backup without the member

    // The trailing blank is part of the name.
    RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backups.filePath("x.bak "));
    EXPECT_TRUE(restored.ok) << qPrintable(restored.error);
    EXPECT_EQ(Count("SELECT count(*) FROM hy"), 1);

    // A relative name that starts like an option is a file all the same.
    fdm->Run("DELETE FROM hy");
    const QString current = QDir::currentPath();
    // Only a relative name can begin with a dash, since an absolute path begins with a slash. The
    // current folder belongs to the whole process, so it is set back before the next assertion can
    // leave the test.
    ASSERT_TRUE(QDir::setCurrent(backups.path()));
    restored = SiteRestore(*fdm, who).RestoreFrom(QStringLiteral("-x.bak"));
    QDir::setCurrent(current);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.error);
    EXPECT_EQ(Count("SELECT count(*) FROM hy"), 1);
}

TEST_P(BackupRestoreTest, AForeignFileIsRefusedByItsHeaderBeforeItIsCopied)
{
    const QString big = backups.filePath("big.bak");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a backup");
    // 64 shifted left by 20 is 67108864 bytes, or 64 MiB. The shift is done in qint64, the type
    // that resize takes.
    ASSERT_TRUE(file.resize(qint64(64) << 20));  // sparse: large, yet nothing to write
    file.close();
    // No temporary folder can be made: only a copy would find that out.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", backups.filePath("no/such/folder").toUtf8());
    const RestoreResult refused = SiteRestore(*fdm, who).RestoreFrom(big);
    // A null value means that the variable was not set at all, which differs from set but empty,
    // so it is removed again instead of being set to nothing. This happens before the
    // expectations, so later tests get their temporary folders.
    if (tmp.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", tmp);
    EXPECT_FALSE(refused.ok);
    // The exact text matters: a failure to make the temporary folder would also be a refusal, but
    // with another cause.
    EXPECT_EQ(refused.error, QStringLiteral("the file is not a database of this system"));
    EXPECT_TRUE(refused.message.contains(QStringLiteral("不是本系统可用的数据库备份"))) << qPrintable(refused.message);
}

TEST_P(BackupRestoreTest, ABackupFolderEndingInBlanksIsUsedAsSet)
{
    // Two blanks end the name. Were they trimmed, the backup would land in "site", which is why
    // that folder must not exist afterwards.
    const QString folder = backups.filePath("site  ");
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(folder, QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    EXPECT_TRUE(backup.LastFile.startsWith(folder + u'/')) << qPrintable(backup.LastFile);
    EXPECT_TRUE(QFileInfo(backup.LastFile).isFile());
    EXPECT_FALSE(QFileInfo::exists(backups.filePath("site")));
    // A setting of nothing but blanks counts as no folder at all.
    EXPECT_EQ(BackupFolderPath(QStringLiteral("  ")), QString());
}

TEST_P(BackupRestoreTest, PostgresRestoreCreatesNoneOfTheArchivesObjects)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "an archive's objects are restored one by one on PostgreSQL only";
    // A table that the program's schema does not know, with an index on it. Both go into the
    // archive, and the table is dropped from the site right after the backup.
    fdm->Run("CREATE TABLE zz_last (a integer)");
    fdm->Run("CREATE INDEX zz_last_a ON zz_last (a)");
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::Written) << qPrintable(backup.LastError);
    fdm->Run("DROP TABLE zz_last");
    // The server would refuse the archive's last object, its index: it is never made.
    fdm->Run("CREATE FUNCTION refuse_zz() RETURNS event_trigger AS $$ BEGIN "
             "IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE object_identity LIKE '%zz_last_a%') "
             "THEN RAISE EXCEPTION 'refused'; END IF; END $$ LANGUAGE plpgsql");
    // Made after the backup, so the archive does not contain it. A restore that replayed the
    // archive's CREATE INDEX for zz_last_a would run into the exception and fail.
    fdm->Run("CREATE EVENT TRIGGER refuse_zz ON ddl_command_end WHEN TAG IN ('CREATE INDEX') EXECUTE FUNCTION refuse_zz()");
    seed();

    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    EXPECT_TRUE(restored.ok) << qPrintable(restored.error);
    auto fresh = openSecond();
    EXPECT_FALSE(TableNames(*fresh).contains(QStringLiteral("zz_last")));
    fresh.reset();
    // It went with its function, the site's own, when the site's schema was replaced.
    fdm->Run("DROP EVENT TRIGGER IF EXISTS refuse_zz");
}

TEST_P(BackupRestoreTest, MissingOrFailingToolIsNamedAndLeavesNoFolder)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite copies itself";
    SiteBackup missing(*fdm, PostgresTools{QStringLiteral("no-such-pg_dump"), QStringLiteral("pg_restore")});
    EXPECT_EQ(missing.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::ToolMissing);
    EXPECT_TRUE(missing.LastError.contains("no-such-pg_dump"));

    // Nineteen folders are the full number kept, so the failing backup meets a folder in which a
    // successful one would have pushed out the oldest.
    for (int i = 0; i < 19; ++i) QDir(backups.path()).mkdir(stamp(i));
    // /bin/false starts and then exits with an error, which separates a tool that fails from one
    // that cannot be found: StatementFailed here, ToolMissing above.
    SiteBackup failing(*fdm, PostgresTools{QStringLiteral("/bin/false"), QStringLiteral("pg_restore")});
    EXPECT_EQ(failing.BackupInto(backups.path(), QDateTime::currentDateTime()), BackupResult::StatementFailed);
    EXPECT_EQ(folderNames(backups.path()).size(), 19);  // none removed, no empty folder left
}

TEST_P(BackupRestoreTest, BackupsKeepTheNewestNineteen)
{
    // The new backup counts towards the nineteen. With 19 present it makes 20 and the oldest goes;
    // with 18 it makes 19 and nothing goes; in an empty folder it stays alone.
    struct Case {
        int existing;
        int left;
    } cases[] = {{19, 19}, {18, 19}, {0, 1}};
    for (const Case& c : cases) {
        QTemporaryDir folder;
        for (int i = 0; i < c.existing; ++i) QDir(folder.path()).mkdir(stamp(i));
        SiteBackup backup(*fdm);
        // A trailing separator is cut.
        ASSERT_EQ(backup.BackupInto(folder.path() + u'/', QDateTime(QDate(2027, 1, 1), QTime(8, 0))), BackupResult::Written);
        const QStringList names = folderNames(folder.path());
        EXPECT_EQ(names.size(), c.left) << c.existing;
        // The backup is dated 2027 and the prepared folders 2026, so the new one must sort last.
        EXPECT_EQ(names.last(), QStringLiteral("BAK2027_01_01 08_00_00"));
        if (c.existing == 19) { EXPECT_FALSE(names.contains(stamp(0))); }
    }
    SiteBackup backup(*fdm);
    // An empty folder setting is reported as a folder failure and does not fall back to some
    // default place.
    EXPECT_EQ(backup.BackupInto(QString(), QDateTime::currentDateTime()), BackupResult::FolderFailed);
}

DB_TEST_SUITE(BackupRestoreTest);

// Of 21 backup folders two must go to leave nineteen, and they are returned oldest first. Entries
// that only resemble backups are neither counted nor touched.
TEST(BackupRotation, DeletesOnlyItsOwnOldestFolders)
{
    QTemporaryDir folder;
    QDir dir(folder.path());
    for (int i = 0; i < 21; ++i) dir.mkdir(stamp(i));
    // Puts a file into the oldest folder, so its removal has to take the contents along; removing
    // an empty folder would not be enough.
    QFile(dir.filePath(stamp(0)) + "/Qol.bak").open(QIODevice::WriteOnly);
    dir.mkdir("BAKUP");
    QFile(dir.filePath("BAK2000_01_01 00_00_00")).open(QIODevice::WriteOnly);  // a file, not a backup
    QTemporaryDir outside;
    // This name and the file's above are older than every stamp, so a rotation that went by name
    // alone would pick these two first, and one that followed the link would delete a folder
    // outside.
    QFile::link(outside.path(), dir.filePath("BAK1999_01_01 00_00_00"));       // a link to elsewhere

    const QStringList deleted = RotateBackups(folder.path());
    EXPECT_EQ(deleted, (QStringList{stamp(0), stamp(1)}));
    EXPECT_TRUE(dir.exists("BAKUP"));
    EXPECT_TRUE(QFileInfo(dir.filePath("BAK2000_01_01 00_00_00")).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath("BAK1999_01_01 00_00_00")).isSymLink());
    EXPECT_TRUE(QDir(outside.path()).exists());
    // A folder that does not exist gives an empty list and no error.
    EXPECT_TRUE(RotateBackups(QString(folder.path() + "/none")).isEmpty());
}
