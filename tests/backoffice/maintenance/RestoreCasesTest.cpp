/*
 * Builds real backup files from small test sites and restores them into the fixture's own site,
 * once for each entry in a table of cases. For a case, a source site is made at the wanted schema
 * version and seeded, the rows it should yield are read from an upgraded copy, and only then is
 * the source altered by the case's SQL and backed up. After the restore, a second connection reads
 * rows and catalog as sorted text, to be compared with lists taken earlier. The fixture's site is
 * reused from case to case, so each one first replaces the member and top-up rows.
 */
#include "support/SiteRows.h"
#include "../SettingsFixture.h"
#include "data/Schema.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "support/HeldClock.h"
#include "support/TestPostgres.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

// Backups of test sites, ordinary and hostile, restored into a site on both databases: a
// restore brings this system's rows and nothing of the file's schema, refuses rows the site
// could not hold, and leaves the site exactly as it was when it refuses.
namespace {
using Statements = std::function<void(TFdm&, DbKind)>;

// The rows of the given tables (all but the log and the version rows), as text.
QStringList rowsOf(TFdm& fdm, const QStringList& tables)
{
    QStringList all;
    for (const QString& table : tables) {
        // Neither table can be compared as rows: on PostgreSQL a restore leaves an entry of its
        // own in xtrz, and the version is checked apart through CurrentSchemaVersion.
        if (table.compare(u"xtrz", Qt::CaseInsensitive) == 0 || table.compare(u"SchemaVersion", Qt::CaseInsensitive) == 0) continue;
        QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            // Each value carries its lower-cased column name, so the seeded member gives a text
            // starting with hy: that contains id=M1 and hybh=8001, split by |. NULL and empty text
            // look the same here.
            for (int i = 0; i < q.record().count(); ++i) values << q.record().fieldName(i).toLower() + u'=' + q.value(i).toString();
            rows << table.toLower() + u':' + values.join(u'|');
        }
        // A SELECT without ORDER BY promises no order, so rows are sorted within their table. The
        // tables themselves keep the order of the list passed in.
        rows.sort();
        all << rows;
    }
    return all;
}

// What the site holds besides rows: tables, columns, views, indexes, constraints, triggers,
// functions, schemas.
QStringList objectsOf(TFdm& fdm)
{
    QStringList objects;
    // In LIKE a bare underscore matches any character, hence the ! escape: pg!_% matches
    // pg_catalog but not a schema called pgdata. On PostgreSQL an index appears by kind and name
    // only, while SQLite gives its whole SQL text.
    QSqlQuery q = fdm.Run(
        fdm.Dialect().isPostgres()
            ? QStringLiteral(
                  "SELECT 'rel ' || c.relkind::text || ' ' || n.nspname || '.' || c.relname FROM pg_class c "
                  "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname NOT LIKE 'pg!_%' ESCAPE '!' "
                  "AND n.nspname <> 'information_schema' "
                  "UNION ALL SELECT 'col ' || table_schema || '.' || table_name || '.' || column_name || ' ' || data_type "
                  "FROM information_schema.columns WHERE table_schema NOT IN ('pg_catalog', 'information_schema') "
                  "UNION ALL SELECT 'con ' || conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                  "WHERE connamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace) "
                  "UNION ALL SELECT 'trigger ' || tgname FROM pg_trigger WHERE NOT tgisinternal "
                  "UNION ALL SELECT 'function ' || n.nspname || '.' || p.proname FROM pg_proc p "
                  "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') "
                  "UNION ALL SELECT 'schema ' || nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg!_%' ESCAPE '!' "
                  "AND nspname <> 'information_schema'")
            : QStringLiteral("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master "
                             "UNION ALL SELECT 'col ' || m.name || '.' || c.name || ' ' || c.type FROM sqlite_master m, "
                             "pragma_table_info(m.name) c WHERE m.type = 'table'"));
    while (q.next()) objects << q.value(0).toString();
    objects.sort();
    return objects;
}

// Takes away the range checks so that a case can store values the schema would refuse. PostgreSQL
// has them as table constraints ending in _range, SQLite as triggers with a further suffix after
// _range_.
void dropRangeChecks(TFdm& site, DbKind kind)
{
    // All names are read before the first drop, so the catalog is not changed while the query is
    // still walking it.
    QStringList names;
    QSqlQuery q = site.Run(kind == DbKind::Postgres
                               ? QStringLiteral("SELECT conrelid::regclass::text || ' ' || conname FROM pg_constraint WHERE conname LIKE 'ck!_%!_range' ESCAPE '!'")
                               : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'ck!_%!_range!_%' ESCAPE '!'"));
    while (q.next()) names << q.value(0).toString();
    // Dropping a constraint needs its table too, so the PostgreSQL query returns both, split by a
    // space: the first section is the table and the rest is the constraint. SQLite drops a trigger
    // by name alone.
    for (const QString& n : names)
        site.Run(kind == DbKind::Postgres ? QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(n.section(u' ', 0, 0), n.section(u' ', 1))
                                          : QStringLiteral("DROP TRIGGER ") + n);
}

// Gives a source site one desk, one member, one top-up and one bill. Cases and checks lean on
// these values: member M1 with card number 8001 and a balance of 1000.00.
void seed(TFdm& site)
{
    site.Run("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, DeskDepart) VALUES (?, ?, ?, ?)", {"101", "男宾手牌", 1, "0000"});
    site.Run("INSERT INTO hy (Id, hybh, CardNum, hyxm, czje, dqjf, xfcs) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {"M1", "8001", "C1", "王五", "1000.00", 7, 2});
    site.Run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje) VALUES (?, ?, ?, ?)", {"CZ1", "M1", "1000.00", "1000.00"});
    site.Run("INSERT INTO Jzzd (Zdh, zdkhbh, xfje, jzsj) VALUES (?, ?, ?, ?)",
             {"B1", "M1", "88.80", QDateTime(QDate(2026, 5, 1), QTime(12, 30, 15))});
}

// What backupOf hands back. An empty file means that some step failed and error says why; rows are
// those expected after a restore, not those of the altered source.
struct Source {
    QString file;
    QStringList rows;
    QString error;
};

enum class Outcome { Restored, Refused };

struct Case {
    const char* name;
    // Migrations up to and including this number build the source, so 11 leaves out 12 and later;
    // 0 applies them all.
    int version;  // 0: this program's
    Statements shape;
    Outcome outcome;
    // restoreEach also looks for Admin in this text to choose its checks, so rewording it can
    // change what a case verifies.
    const char* said;  // in the message
};

// Runs the list for the database in use, one statement at a time and in order. The order matters
// on PostgreSQL, where a function must exist before the trigger or check that calls it.
void run(TFdm& site, DbKind kind, std::initializer_list<const char*> sqlite, std::initializer_list<const char*> postgres)
{
    for (const char* sql : kind == DbKind::Postgres ? postgres : sqlite) site.Run(QString::fromUtf8(sql));
}

// The first entry must stay one that restores without trouble: the test of a failing swap takes
// cases[0] as its good backup.
const Case cases[] = {
    {"plain", 0, [](TFdm&, DbKind) {}, Outcome::Restored, ""},
    {"trigger on hycz", 0,
     [](TFdm& s, DbKind k) {
         // If this trigger came along, or fired while the rows were loaded, balances would grow by
         // a million for each top-up row.
         run(s, k, {"CREATE TRIGGER evil AFTER INSERT ON hycz BEGIN UPDATE hy SET czje = czje + 1000000; END"},
             {"CREATE FUNCTION evil() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN UPDATE hy SET czje = czje + 1000000; RETURN NEW; END $$",
              "CREATE TRIGGER evil AFTER INSERT ON hycz FOR EACH ROW EXECUTE FUNCTION evil()"});
     },
     Outcome::Restored, ""},
    {"view, function, check calling it", 0,
     [](TFdm& s, DbKind k) {
         run(s, k, {"CREATE VIEW hy_view AS SELECT * FROM hy"},
             {"CREATE VIEW hy_view AS SELECT * FROM hy",
              "CREATE FUNCTION evil_check(numeric) RETURNS boolean LANGUAGE sql AS 'SELECT true'",
              "ALTER TABLE hy ADD CONSTRAINT ck_evil CHECK (evil_check(czje))",
              "CREATE FUNCTION evil_definer() RETURNS int LANGUAGE sql SECURITY DEFINER AS 'SELECT 1'"});
     },
     Outcome::Restored, ""},
    {"extra table, column and index", 0,
     [](TFdm& s, DbKind k) {
         // The PostgreSQL table has a primary key because extra_ref refers to it, and a foreign
         // key needs a unique target.
         run(s, k, {"CREATE TABLE extra (a INTEGER)", "INSERT INTO extra VALUES (1)", "ALTER TABLE hy ADD COLUMN extra_col TEXT",
                    "CREATE INDEX extra_ix ON hy (hyxm)"},
             {"CREATE TABLE extra (a INTEGER PRIMARY KEY)", "INSERT INTO extra VALUES (1)", "ALTER TABLE hy ADD COLUMN extra_col TEXT",
              "CREATE INDEX extra_ix ON hy (hyxm)", "CREATE TABLE extra_ref (a INTEGER REFERENCES extra (a))"});
     },
     Outcome::Restored, ""},
    {"without range checks or unique card numbers", 0,
     [](TFdm& s, DbKind k) {
         // Only the guards are missing here; the seeded rows are still in range and unique. The
         // restore must therefore succeed, and the site must end up with its own checks and unique
         // index.
         dropRangeChecks(s, k);
         s.Run("DROP INDEX ix_hy_hybh");
         s.Run("CREATE INDEX ix_hy_hybh ON hy (hybh)");
     },
     Outcome::Restored, ""},
    {"money out of range", 0,
     [](TFdm& s, DbKind k) {
         // The checks go first, or the source itself would refuse the update. restoreEach tries
         // the same amount on restored sites to see that it is refused there.
         dropRangeChecks(s, k);
         s.Run("UPDATE hy SET czje = 1000000000000000");
     },
     Outcome::Refused, "超出允许范围"},
    {"duplicate card numbers", 0,
     [](TFdm& s, DbKind) {
         // M2 takes the card number that seed gave to M1, which the source accepts only once the
         // index is gone.
         s.Run("DROP INDEX ix_hy_hybh");
         s.Run("INSERT INTO hy (Id, hybh, hyxm) VALUES ('M2', '8001', 'x')");
     },
     Outcome::Refused, "重复"},
    {"empty Users", 0,
     [](TFdm& s, DbKind) {
         // Both tables are emptied, so the Admin rows that restoreEach looks for in Users and
         // UserQx cannot have come from the file.
         s.Run("DELETE FROM UserQx");
         s.Run("DELETE FROM Users");
     },
     Outcome::Restored, "已重建超级用户 Admin"},
    {"version 11, a view on hy, a quoted money column", 11,
     [](TFdm& s, DbKind) {
         // The space in the table name and the SQL keyword as column name work only in statements
         // that quote them.
         s.Run("CREATE TABLE \"site report\" (\"order\" NUMERIC(18,2))");
         s.Run("INSERT INTO \"site report\" VALUES (5)");
         s.Run("CREATE VIEW hy_view AS SELECT * FROM hy");
     },
     Outcome::Restored, ""},
    {"version 3 whose upgrade fails", 3,
     [](TFdm& s, DbKind) {
         // Version 3 accepts two rows with the same BFid, and the step to version 4 is expected to
         // fail on them. The upgraded copy in backupOf is made before these inserts, so its own
         // upgrade does not meet them.
         s.Run("INSERT INTO TBFXf (BFid) VALUES ('S1')");
         s.Run("INSERT INTO TBFXf (BFid) VALUES ('S1')");
     },
     Outcome::Refused, "数据库升级到版本 4 失败"},
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    // A failed stat gives 07777, which no masked mode can equal, so a missing file cannot pass for
    // one with the expected permissions.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 07777;
}
}  // namespace

// Adds the making of source sites and their backups to the settings fixture, whose fdm is the site
// restored into. Source sites are opened through data modules of their own, so fdm stays connected
// to its site meanwhile.
class RestoreCasesTest : public SettingsTest {
protected:
    // A real backup of a test site of the version, shaped by the case. Its rows as a restore
    // should leave them are those of the same site, unshaped, taken through the migrations that
    // came after its version.
    Source backupOf(const Case& c)
    {
        Source out;
        // Declared before any database is made, so its destructor drops them on every return path,
        // early ones included.
        DroppedDatabases dropped;
        std::vector<Migration> upTo;
        for (const Migration& m : Migrations())
            if (c.version == 0 || m.version <= c.version) upTo.push_back(m);
        const DbSettings source = newDatabase(nullptr, dropped, &out.error);
        const bool built = !source.database.isEmpty() && onSite(source, [&](TFdm& site) {
            QString error;
            if (!PrepareSchemaWith(site, upTo, &error)) throw DbError(error);
            seed(site);
        }, &out.error);
        if (!built) return out;
        // The copy is taken once onSite has closed the source and before the case alters it.
        // Otherwise the extra tables and bad rows of the case would enter the expected rows.
        const DbSettings upgraded = newDatabase(&source, dropped, &out.error);
        if (upgraded.database.isEmpty() || !onSite(upgraded, [&](TFdm& site) {
                QString error;
                if (!PrepareSchema(site, &error)) throw DbError(error);
                out.rows = rowsOf(site, TableNames(site));
            }, &out.error))
            return out;
        // The result needs no check: if the shape or the backup throws, file stays empty and error
        // is filled, which is what callers test.
        onSite(source, [&](TFdm& site) {
            c.shape(site, kind());
            SiteBackup backup(site);
            if (backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()) != BackupResult::Written)
                throw DbError(backup.LastError);
            out.file = backup.LastFile;
        }, &out.error);
        return out;
    }
    // The test's PostgreSQL databases go when the backup is made.
    struct DroppedDatabases {
        QStringList names;
        ~DroppedDatabases()
        {
            // On SQLite the list stays empty and nothing is dropped; those files go with the work
            // directory.
            for (const QString& name : names) TestPostgres::dropDatabase(name);
        }
    };
    // A new database of the test's kind, or a copy of the given one (closed); empty on failure.
    DbSettings newDatabase(const DbSettings* from, DroppedDatabases& dropped, QString* error)
    {
        if (kind() == DbKind::Sqlite) {
            DbSettings s;
            s.kind = DbKind::Sqlite;
            // The counter runs on through all cases of a test, because QFile::copy will not
            // overwrite a file. The first case uses 1.db and 2.db, the second 3.db and 4.db.
            s.database = work.filePath(QStringLiteral("%1.db").arg(++m_sources));
            // Committed changes may still be in the write-ahead log, so it is copied along with
            // the main file when there is one. Without a site to copy from, the loop does nothing.
            for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
                if (!from || !QFile::exists(from->database + suffix)) continue;
                if (!QFile::copy(from->database + suffix, s.database + suffix)) {
                    *error = QStringLiteral("cannot copy ") + from->database + suffix;
                    return {};
                }
            }
            return s;
        }
        const QString name = from ? TestPostgres::copyDatabase(from->database, error) : TestPostgres::createDatabase(QStringLiteral("source"), error);
        if (name.isEmpty()) return {};
        dropped.names << name;
        return TestPostgres::settings(name);
    }
    // Runs the step on the site through a data module of its own, closed afterwards; false (the
    // error said) when the site does not open or the step throws.
    bool onSite(const DbSettings& s, const std::function<void(TFdm&)>& step, QString* error)
    {
        TFdm site(work.path() + u'/');
        if (!site.ConnectWith(s)) {
            *error = site.LastError();
            return false;
        }
        bool ok = true;
        try {
            // A DbError is caught here rather than passed on, so the site is disconnected after a
            // failed step as well and can then be copied or dropped.
            step(site);
        } catch (const DbError& e) {
            *error = e.detail();
            ok = false;
        }
        site.Disconnect();
        return ok;
    }
    // The site as it stands before a restore: other rows than the backup's.
    void giveTheSiteOtherRows()
    {
        // Top-ups name their member in CzHyId, so they go first and none is left pointing at a
        // deleted member.
        fdm->Run("DELETE FROM hycz");
        fdm->Run("DELETE FROM hy");
        fdm->Run("INSERT INTO hy (Id, hybh, hyxm, czje) VALUES ('S9', '9009', 'site', 1.5)");
    }
    // On PostgreSQL the site as it was is kept, private, beside the backups, and named.
    void expectSafetyCopyKept(const RestoreResult& result, TFdm& site)
    {
        if (kind() != DbKind::Postgres) return;
        // An ASSERT inside a helper ends only the helper; the calling test carries on with its
        // next check.
        ASSERT_FALSE(result.safetyCopy.isEmpty());
        EXPECT_TRUE(QFileInfo(result.safetyCopy).isFile());
        EXPECT_EQ(modeOf(result.safetyCopy), 0600u);
        EXPECT_TRUE(result.message.contains(result.safetyCopy)) << qPrintable(result.message);
        // The copy must be logged as well as named in the message, in exactly one xtrz row holding
        // its path.
        EXPECT_EQ(site.Scalar("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'SC' AND xtrz_nr LIKE ?", {u'%' + result.safetyCopy + u'%'}).toInt(), 1);
    }
    void restoreEach(Outcome outcome);
    QTemporaryDir work;
    int m_sources = 0;
};
DB_TEST_SUITE(RestoreCasesTest);

// Each case of the outcome: restored, the site holds the backup's rows only; refused, the site
// is as it was.
void RestoreCasesTest::restoreEach(Outcome outcome)
{
    const HeldClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 30, 0)));
    // Taken before the first case touches the site, so it describes a new site and serves as the
    // yardstick for each restored one.
    const QStringList newSite = objectsOf(*fdm);
    for (const Case& c : cases) {
        if (c.outcome != outcome) continue;
        SCOPED_TRACE(c.name);
        const Source source = backupOf(c);
        ASSERT_FALSE(source.file.isEmpty()) << qPrintable(source.error);
        giveTheSiteOtherRows();
        // Read after the rows were replaced and just before the restore, since a refusal has to
        // bring back exactly this state.
        const QStringList rowsBefore = rowsOf(*fdm, TableNames(*fdm));
        const QStringList objectsBefore = objectsOf(*fdm);

        const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(source.file);
        // A connection of its own shows what is really stored in the site, apart from any state
        // held by the one that ran the restore.
        auto fresh = openSecond();
        ASSERT_TRUE(fresh);
        const QStringList objectsAfter = objectsOf(*fresh);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.said))) << qPrintable(result.message);
        if (c.outcome == Outcome::Restored) {
            ASSERT_TRUE(result.ok) << qPrintable(result.message + u'\n' + result.error);
            QStringList expected = source.rows;
            // The expected rows come from the copy that still had its users, so they cannot match
            // in this case. The rebuilt account is checked instead.
            if (QString::fromUtf8(c.said).contains(u"Admin")) {
                EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM Users WHERE user_bh = 'Admin'").toInt(), 1);
                EXPECT_EQ(fresh->Scalar("SELECT xtcsh FROM UserQx WHERE Usercode = 'Admin'").toInt(), 1);
            } else {
                EXPECT_EQ(rowsOf(*fresh, TableNames(*fresh)), expected);
            }
            EXPECT_EQ(objectsAfter, newSite) << "the site holds other objects than a new site's";
            EXPECT_EQ(CurrentSchemaVersion(*fresh), LatestSchemaVersion());
            // A top-up raises the balance by what it says, and no more than the stored range.
            fresh->Run("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje) VALUES ('CZ9', 'M1', 100, 100)");
            if (!QString::fromUtf8(c.said).contains(u"Admin")) {
                // The top-up row just added must leave the balance at 1000. Had the trigger from
                // the hycz case survived, it would now be 1001000.
                EXPECT_EQ(fresh->Scalar("SELECT czje FROM hy WHERE Id = 'M1'").toString().toDouble(), 1000.0);
            }
            EXPECT_ANY_THROW(fresh->Run("UPDATE hy SET czje = 1000000000000000 WHERE Id = 'M1'"));
            // Card number 8001 already belongs to M1. On PostgreSQL the object list does not tell
            // a unique index from a plain one, so this insert is what proves the uniqueness.
            EXPECT_ANY_THROW(fresh->Run("INSERT INTO hy (Id, hybh, hyxm) VALUES ('M3', '8001', 'y')"));
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.message.startsWith(RestoreFailedText)) << qPrintable(result.message);
            EXPECT_EQ(rowsOf(*fresh, TableNames(*fresh)), rowsBefore);
            EXPECT_EQ(objectsAfter, objectsBefore);
            EXPECT_EQ(CurrentSchemaVersion(*fresh), LatestSchemaVersion());
        }
        expectSafetyCopyKept(result, *fresh);
        fresh.reset();
    }
}

// The cases run in two tests, so that neither comes near its time limit on a busy machine.
TEST_P(RestoreCasesTest, ABackupOfThisSystemsRowsBringsThemOnly)
{
    restoreEach(Outcome::Restored);
}

TEST_P(RestoreCasesTest, ABackupTheSiteCouldNotHoldChangesNothing)
{
    restoreEach(Outcome::Refused);
}

// The step that puts the restored site in place fails halfway (SQLite: with part of the pages
// written into the site's file; PostgreSQL: with the site's schema renamed away): the site is
// as it was, the message names that step, and the site takes a restore afterwards.
TEST_P(RestoreCasesTest, AFailureWhilePuttingTheRestoredSiteInPlaceLeavesTheSiteAsItWas)
{
    const Source source = backupOf(cases[0]);
    ASSERT_FALSE(source.file.isEmpty()) << qPrintable(source.error);
    giveTheSiteOtherRows();
    const QStringList rowsBefore = rowsOf(*fdm, TableNames(*fdm));
    const QStringList objectsBefore = objectsOf(*fdm);

    SiteRestore failing(*fdm, who);
    int reached = 0;
    failing.WhileSwapping = [&] {
        // Only the first call throws, while the counter keeps counting. The check for exactly 1
        // below thus catches both a restore that failed before the swap and one that entered the
        // step again.
        if (reached++ == 0) throw DbError(QStringLiteral("磁盘空间不足"), QStringLiteral("database or disk is full"));
    };
    const RestoreResult result = failing.RestoreFrom(source.file);
    EXPECT_EQ(reached, 1) << "the failure came before the step had begun";
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(RestoreFailedText)) << qPrintable(result.message);
    EXPECT_TRUE(result.message.contains(SwapFailedText + QStringLiteral("磁盘空间不足"))) << qPrintable(result.message);
    {
        // The inner block closes this connection before the second restore begins.
        auto fresh = openSecond();
        ASSERT_TRUE(fresh);
        EXPECT_EQ(rowsOf(*fresh, TableNames(*fresh)), rowsBefore);
        EXPECT_EQ(objectsOf(*fresh), objectsBefore);
        EXPECT_EQ(CurrentSchemaVersion(*fresh), LatestSchemaVersion());
        expectSafetyCopyKept(result, *fresh);
    }
    // The connection that ran the failed restore must also see the old rows, as it is used again
    // for the next restore.
    EXPECT_EQ(rowsOf(*fdm, TableNames(*fdm)), rowsBefore);

    // The backup is read where it lies, whatever its name.
    const QString renamed = work.filePath(QStringLiteral("备份 #1 100%?.bak"));
    // The new name has a space, non-ASCII letters and the characters #, % and ?, which have
    // special meanings in a URI, so a path pasted unescaped into a database URI would not lead to
    // this file.
    ASSERT_TRUE(QFile::copy(source.file, renamed));
    const RestoreResult again = SiteRestore(*fdm, who).RestoreFrom(renamed);
    ASSERT_TRUE(again.ok) << qPrintable(again.message + u'\n' + again.error);
    auto fresh = openSecond();
    ASSERT_TRUE(fresh);
    // The site held other rows until now, so a match shows that the second restore really took
    // effect after the failed one.
    EXPECT_EQ(rowsOf(*fresh, TableNames(*fresh)), source.rows);
}
