#include "support/SiteRows.h"
#include "../SettingsFixture.h"
#include "SeededSiteBackup.h"
#include "data/Money.h"
#include "login/LoginService.h"
#include "maintenance/BackupReading.h"
#include "maintenance/SiteRestore.h"
#include "maintenance/SqliteConnection.h"
#include "members/MemberPoints.h"
#include "members/MemberTopUp.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// SQLite backups made or changed outside the program, restored into a site: what is checked is
// exactly what comes in, whatever happens to the chosen name meanwhile, and nothing of the file
// but its rows does (no deleted row, no counter of its own). A refused file leaves the site as it
// was; a restored site goes on working.
namespace {
QString u8(const char* text) { return QString::fromUtf8(text); }

// Deleted log rows: free pages hold them until something writes over them.
constexpr const char* kMarker = "DELETED-ROW-110101199001011234";

// The planner's statistics, which a site gathers for itself when asked.
constexpr const char* kStatistics = "PLANNER-STATISTICS";

// Another file of the same size, taken for the backup: the member's name differs in its bytes only.
constexpr const char* kOtherFile = "UPDATE hy SET hyxm = '赵六' WHERE Id = 'M1';";

enum class Replaced { Never, WhileRead, OnceRead };
enum class Chosen { File, Link };

struct Case {
    const char* name;
    const char* statements;  // done to the backup as written
    Replaced replaced;
    Chosen chosen;
    bool restored;
};

const Case cases[] = {
    {"renamed over while it is read", "", Replaced::WhileRead, Chosen::File, false},
    {"a link turned to another file while it is read", "", Replaced::WhileRead, Chosen::Link, false},
    {"renamed over once it was read", "", Replaced::OnceRead, Chosen::File, true},
    {"a link turned to another file once it was read", "", Replaced::OnceRead, Chosen::Link, true},
    {"with every counter at its end",
     "INSERT INTO sqlite_sequence (name, seq) SELECT name, 0 FROM sqlite_master WHERE sql LIKE '%AUTOINCREMENT%' "
     "AND name NOT IN (SELECT name FROM sqlite_sequence);"
     "UPDATE sqlite_sequence SET seq = 9223372036854775807;",
     Replaced::Never, Chosen::File, true},
    {"with free pages holding deleted rows",
     "PRAGMA secure_delete = OFF;"
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
     "INSERT INTO xtrz (xtrz_nr, xtrz_lb) SELECT 'DELETED-ROW-110101199001011234 ' || hex(randomblob(60)), 'GDPR' FROM n;"
     "DELETE FROM xtrz WHERE xtrz_lb = 'GDPR';",
     Replaced::Never, Chosen::File, true},
    {"with the planner's statistics",
     "ANALYZE; INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('hy', 'ix_hy_cardnum', '2 1 PLANNER-STATISTICS');",
     Replaced::Never, Chosen::File, true},
    {"with deleted rows among rows in use",
     "PRAGMA secure_delete = OFF;"
     "INSERT INTO Jzzd (Zdh, zdkhbh, xfje) VALUES ('B7', 'M1', 1), ('DELETED-ROW-110101199001011234', 'X', 1), ('B8', 'M1', 1), "
     "('DELETED-ROW-110101199001011234 last', 'X', 1);"
     "DELETE FROM Jzzd WHERE zdkhbh = 'X';",
     Replaced::Never, Chosen::File, true},
    // The member's row keeps a value past hy's last column, which SQLite passes over as it reads the row.
    {"with a value past a row's last column",
     "PRAGMA writable_schema = ON;"
     "UPDATE sqlite_master SET sql = replace(sql, 'PRIMARY KEY (Id)', 'qol_hidden TEXT, PRIMARY KEY (Id)') WHERE name = 'hy';"
     "PRAGMA writable_schema = RESET;"
     "UPDATE hy SET qol_hidden = 'DELETED-ROW-110101199001011234' WHERE Id = 'M1';"
     "PRAGMA writable_schema = ON;"
     "UPDATE sqlite_master SET sql = replace(sql, 'qol_hidden TEXT, PRIMARY KEY (Id)', 'PRIMARY KEY (Id)') WHERE name = 'hy';"
     "PRAGMA writable_schema = RESET;",
     Replaced::Never, Chosen::File, true},
    // Each text takes one page the deleted one left and fills most of it: the rest keeps what was there.
    {"with long texts written over a deleted one's pages",
     "PRAGMA secure_delete = OFF;"
     "INSERT INTO xtrz (xtrz_nr, xtrz_lb) SELECT group_concat('DELETED-ROW-110101199001011234', ''), 'GDPR' FROM "
     "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) SELECT i FROM n);"
     "DELETE FROM xtrz WHERE xtrz_lb = 'GDPR';"
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
     "INSERT INTO xtrz (xtrz_nr, xtrz_lb) SELECT printf('%.4190c', 'x'), 'LONG' FROM n;",
     Replaced::Never, Chosen::File, true},
};

// The statements run on a copy of the backup, and the copy, with the log or journal SQLite keeps
// beside it, copied again while its connection is still open: a backup taken of a site in use.
QString copiedWhileOpen(const QString& backup, const char* statements, const QString& into)
{
    const QString open = into + QStringLiteral(".open");
    if (!QFile::copy(backup, open)) return {};
    sqlite3* db = nullptr;
    QString copied;
    if (sqlite3_open(QFile::encodeName(open).constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK) {
        copied = into;
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")})
            if (QFile::exists(open + suffix) && !QFile::copy(open + suffix, into + suffix)) copied.clear();
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return copied;
}

// The first value the statement gives on the file as it lies, nothing beside it read.
QString valueInFileAlone(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    QString value;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(ReadOnlySqliteUri(file).toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// An index over every column of hy whose pages hold another table's rows, and statistics that
// make it the cheaper way to read hy.
QString lyingIndex(const QString& backup)
{
    const QString columns = valueInFileAlone(backup, "SELECT group_concat(name) FROM pragma_table_info('hy')");
    const QByteArray sql = QStringLiteral(
        "CREATE TABLE hy2 AS SELECT * FROM hy; UPDATE hy2 SET hyxm = 'FROM-THE-INDEX', czje = 99999;"
        "CREATE INDEX ix_lie2 ON hy2 (%1); CREATE INDEX ix_lie ON hy (%1);"
        "ANALYZE sqlite_master; INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('hy', 'ix_lie', '1 1 sz=1');"
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master WHERE name = 'ix_lie2') WHERE name = 'ix_lie';"
        "DELETE FROM sqlite_master WHERE name IN ('ix_lie2', 'hy2');").arg(columns).toUtf8();
    return !columns.isEmpty() && RunOnSqliteFile(backup, sql.constData()) ? backup : QString();
}

struct stat statOf(const QString& file)
{
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st;
}

bool holds(const QString& file, const char* bytes)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes);
}

// The site's file and its write-ahead log.
bool siteHolds(TFdm& site, const char* bytes)
{
    const QString file = site.ADOCon().databaseName();
    EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
    return holds(file, bytes) || holds(file + QStringLiteral("-wal"), bytes);
}

// Every row of every table but the system log (which names the refusal) and every object, as text.
QStringList dumpOf(TFdm& fdm)
{
    QStringList dump;
    QStringList tables;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT type, name, COALESCE(sql, '') FROM sqlite_master ORDER BY type, name"));
    while (q.next()) {
        dump << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
        if (q.value(0).toString() == u"table" && q.value(1).toString() != u"xtrz") tables << q.value(1).toString();
    }
    for (const QString& table : tables) dump << TableRows(fdm, table);
    return dump;
}
}  // namespace

class CraftedBackupTest : public SettingsTest {
protected:
    // A backup of the seeded test site, the statements done to the file it wrote.
    QString backupOf(const char* statements)
    {
        return BackupOfSeededSite(work, QStringLiteral("source%1.db").arg(++m_files), statements);
    }

    // Another file beside the backup, of the same size and modification time.
    QString otherFileLike(const QString& backup)
    {
        const QString other = work.filePath(QStringLiteral("other%1.db").arg(++m_files));
        if (!QFile::copy(backup, other) || !RunOnSqliteFile(other, kOtherFile)) return {};
        const struct stat original = statOf(backup);
        const struct timespec times[2] = {original.st_atim, original.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0);
        EXPECT_EQ(statOf(other).st_size, original.st_size);
        return other;
    }

    // The site goes on working: a top-up, points, a bill's payment row and a login.
    void expectTheSiteWorks(TFdm& site)
    {
        TopUpRequest topUp;
        topUp.memberId = QStringLiteral("M1");
        topUp.entry = {Money::fromString(QStringLiteral("100")), Money::fromString(QStringLiteral("100")), 0};
        topUp.paymentMethod = u8("现金");
        topUp.operatorCode = QStringLiteral("Admin");
        topUp.stationCode = QStringLiteral("001");
        const Money before = Money::fromVariant(site.Scalar("SELECT czje FROM hy WHERE Id = 'M1'"));
        const TopUpResult topped = TopUp(site, topUp);
        EXPECT_TRUE(topped.ok) << qPrintable(topped.message);
        EXPECT_EQ(Money::fromVariant(site.Scalar("SELECT czje FROM hy WHERE Id = 'M1'")), before + Money::fromString(QStringLiteral("100")));

        PointsAdjustment points;
        points.memberId = QStringLiteral("M1");
        points.points = Quantity::fromString(QStringLiteral("-2"));
        points.operatorCode = QStringLiteral("Admin");
        points.stationCode = QStringLiteral("001");
        points.remark = u8("冲减");
        const PointsResult adjusted = AdjustPoints(site, points);
        EXPECT_TRUE(adjusted.ok) << qPrintable(adjusted.message);

        EXPECT_NO_THROW(site.Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('B2', ?, 10)", {u8("现金")}));
        EXPECT_EQ(LoginService(site).CheckOperator(QStringLiteral("Admin"), QString()), OperatorCheck::Ok);
    }

    QTemporaryDir work;
    int m_files = 0;
};
INSTANTIATE_TEST_SUITE_P(Db, CraftedBackupTest, ::testing::Values(DbKind::Sqlite), [](const auto&) { return std::string("SQLite"); });

TEST_P(CraftedBackupTest, WhatIsCheckedIsWhatComesInAndNothingOfTheFileButItsRows)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString backup = backupOf(c.statements);
        ASSERT_FALSE(backup.isEmpty());
        if (QString::fromUtf8(c.name).contains(u"deleted")) {
            ASSERT_TRUE(holds(backup, kMarker)) << "the file holds no deleted row";
        }
        ASSERT_FALSE(siteHolds(*fdm, kMarker) || siteHolds(*fdm, kStatistics));
        QString chosen = backup;
        std::function<void()> replace = [] {};
        if (c.replaced != Replaced::Never) {
            const QString other = otherFileLike(backup);
            ASSERT_FALSE(other.isEmpty());
            if (c.chosen == Chosen::Link) {
                chosen = work.filePath(QStringLiteral("link%1.db").arg(++m_files));
                ASSERT_EQ(::symlink(QFile::encodeName(backup).constData(), QFile::encodeName(chosen).constData()), 0);
            }
            replace = [this, other, chosen, link = c.chosen == Chosen::Link] {
                if (!link) {
                    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(chosen).constData()), 0);
                    return;
                }
                const QString turned = chosen + QStringLiteral(".new");
                ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(turned).constData()), 0);
                ASSERT_EQ(::rename(QFile::encodeName(turned).constData(), QFile::encodeName(chosen).constData()), 0);
            };
        }
        const QStringList before = dumpOf(*fdm);

        SiteRestore restore(*fdm, who);
        int replacedTimes = 0;
        const std::function<void()> once = [&] {
            if (replacedTimes++ == 0) replace();
        };
        if (c.replaced == Replaced::WhileRead) restore.AfterReading = once;
        if (c.replaced == Replaced::OnceRead) restore.BeforeChecking = once;
        const RestoreResult result = restore.RestoreFrom(chosen);
        EXPECT_EQ(replacedTimes > 0, c.replaced != Replaced::Never);

        auto fresh = openSecond();
        ASSERT_TRUE(fresh);
        if (!c.restored) {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.message.contains(BackupChangedWhileReadText)) << qPrintable(result.message);
            EXPECT_EQ(dumpOf(*fresh), before);
            continue;
        }
        ASSERT_TRUE(result.ok) << qPrintable(result.message + u'\n' + result.error);
        EXPECT_EQ(fresh->Scalar("SELECT hyxm FROM hy WHERE Id = 'M1'").toString(), u8("王五")) << "another file came in";
        EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM Fkmx WHERE fkZdh = 'B1'").toInt(), 1);
        EXPECT_FALSE(siteHolds(*fdm, kMarker)) << "a deleted row or a hidden value came in";
        EXPECT_FALSE(siteHolds(*fdm, kStatistics)) << "the file's statistics came in";
        expectTheSiteWorks(*fresh);
    }
}

// SQLite backups that are not what the file alone says, or that SQLite reads otherwise than
// byte for byte: each is read as SQLite would read it, or refused with words that say why,
// leaving the site as it was.
TEST_P(CraftedBackupTest, ABackupIsReadAsSqliteReadsItOrRefusedSayingWhy)
{
    const struct {
        const char* name;
        std::function<QString(const QString& backup, const QString& crafted)> make;
        bool restored;
        const char* said;
    } cases[] = {
        {"with the write-ahead log of a committed change beside it",
         [](const QString& backup, const QString& crafted) {
             return copiedWhileOpen(backup, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; UPDATE hy SET czje = 2000;", crafted);
         },
         false, "备份文件旁有未并入的数据库日志"},
        {"with the journal of a change never committed beside it",
         [](const QString& backup, const QString& crafted) {
             const QString copy = copiedWhileOpen(
                 backup,
                 "PRAGMA cache_size = 10; BEGIN; UPDATE hy SET czje = 7777;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO xtrz (xtrz_nr, xtrz_lb) SELECT hex(randomblob(500)), 'SPILL' FROM n;",
                 crafted);
             EXPECT_EQ(valueInFileAlone(copy, "SELECT czje FROM hy"), "7777") << "the change is not in the file";
             return copy;
         },
         false, "备份文件旁有未完成的数据库日志"},
        // SQLite reads the log beside the file a link leads to, not beside the link.
        {"chosen through a link, with the write-ahead log of a committed change beside the file it leads to",
         [](const QString& backup, const QString& crafted) {
             const QString copy = copiedWhileOpen(backup, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; UPDATE hy SET czje = 4444.44;", crafted);
             const QString link = crafted + QStringLiteral(".link.bak");
             return !copy.isEmpty() && QFile::link(copy, link) ? link : QString();
         },
         false, "备份文件旁有未并入的数据库日志"},
        {"whose version table is empty",
         [](const QString& backup, const QString&) { return RunOnSqliteFile(backup, "DELETE FROM SchemaVersion;") ? backup : QString(); },
         false, "该文件不是本系统可用的数据库备份"},
        {"whose index holds other rows than its table", [](const QString& backup, const QString&) { return lyingIndex(backup); }, true, ""},
        {"of UTF-16 texts",
         [](const QString&, const QString& crafted) {
             return RunOnSqliteFile(crafted, "PRAGMA encoding = 'UTF-16le'; CREATE TABLE SchemaVersion (version INTEGER);"
                                             "INSERT INTO SchemaVersion VALUES (1);")
                        ? crafted
                        : QString();
         },
         false, "UTF-16"},
        {"with zeros after the database",
         [](const QString& backup, const QString&) {
             QFile file(backup);
             return file.open(QIODevice::ReadWrite) && file.resize(file.size() + (qint64(256) << 10)) ? backup : QString();
         },
         true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString backup = backupOf("");
        ASSERT_FALSE(backup.isEmpty());
        const QString chosen = c.make(backup, work.filePath(QStringLiteral("crafted%1.bak").arg(++m_files)));
        ASSERT_FALSE(chosen.isEmpty());
        const QStringList before = dumpOf(*fdm);

        const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(chosen);
        auto fresh = openSecond();
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(result.message.contains(u8(c.said))) << qPrintable(result.message);
        if (!c.restored) {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.message.startsWith(RestoreFailedText)) << qPrintable(result.message);
            for (const char* english : {"database", "SQLite", "error", "version"})
                EXPECT_FALSE(result.message.contains(u8(english))) << qPrintable(result.message);
            EXPECT_EQ(dumpOf(*fresh), before);
            continue;
        }
        ASSERT_TRUE(result.ok) << qPrintable(result.message + u'\n' + result.error);
        EXPECT_EQ(fresh->Scalar("SELECT hyxm FROM hy WHERE Id = 'M1'").toString(), u8("王五"));
        EXPECT_EQ(Money::fromVariant(fresh->Scalar("SELECT czje FROM hy WHERE Id = 'M1'")), Money::fromYuan(1000));
        EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM hy").toInt(), 1);
        expectTheSiteWorks(*fresh);
    }
}

// The backup's pages are copied into the site while their last checks run: pages that then fail
// them never reach it, not even until the rows are loaded in their place.
TEST_P(CraftedBackupTest, PagesThatFailTheirChecksWhileCopiedNeverReachTheSite)
{
    const auto pastLastColumn = std::find_if(std::begin(cases), std::end(cases), [](const Case& c) {
        return QString::fromUtf8(c.name).contains(u"past a row's last column");
    });
    ASSERT_NE(pastLastColumn, std::end(cases));
    const QString backup = backupOf(pastLastColumn->statements);
    ASSERT_FALSE(backup.isEmpty());
    fdm->Run("UPDATE hy SET hyxm = ? WHERE Id = 'M1'", {u8("赵六")});
    const QStringList before = dumpOf(*fdm);

    class SiteWhenLoading final : public WorkProgress {
    public:
        explicit SiteWhenLoading(std::function<QStringList()> site) : m_site(std::move(site)) {}
        void Show(const QString& what, qint64, qint64) override
        {
            if (what == RestoreLoadingText && seen.isEmpty()) seen = m_site();
        }
        bool StopAsked() override { return false; }
        void NoLongerStoppable() override {}
        QStringList seen;

    private:
        std::function<QStringList()> m_site;
    } progress([this] { return dumpOf(*openSecond()); });
    SiteRestore restore(*fdm, who);
    restore.Progress = &progress;
    const RestoreResult result = restore.RestoreFrom(backup);

    ASSERT_TRUE(result.ok) << qPrintable(result.message + u'\n' + result.error);
    EXPECT_EQ(progress.seen, before);
    auto fresh = openSecond();
    EXPECT_EQ(fresh->Scalar("SELECT hyxm FROM hy WHERE Id = 'M1'").toString(), u8("王五"));
    EXPECT_FALSE(siteHolds(*fresh, kMarker)) << "the hidden value came in";
}

// A SQLite file is read only as far as its header says the database goes: what follows is none
// of it, however long.
TEST_P(CraftedBackupTest, ABackupIsReadOnlyAsFarAsTheDatabaseGoes)
{
    const QString backup = backupOf("");
    ASSERT_FALSE(backup.isEmpty());
    const qint64 database = QFileInfo(backup).size();
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(database + (qint64(16) << 20)));  // sparse: no disk taken
    }
    const QString copy = work.filePath(QStringLiteral("private.db"));
    qint64 handed = 0;
    const BackupRead read = ReadBackupOnce(backup, copy, QString(), [&](unsigned char*, size_t size, qint64) { handed += qint64(size); return true; });
    ASSERT_TRUE(read.ok()) << qPrintable(read.detail);
    EXPECT_EQ(handed, database);
    EXPECT_EQ(QFileInfo(copy).size(), database);
}

// A SQLite file's header suggests a page cache to every connection that opens it; a restored
// site's connections keep SQLite's own, whatever the backup suggested (here up to 2,000,000,000
// pages: all a connection ever reads, kept in memory).
TEST_P(CraftedBackupTest, TheSitesConnectionsKeepTheirOwnPageCacheWhateverTheBackupSuggests)
{
    const QString backup = backupOf("PRAGMA default_cache_size = 2000000000;");
    ASSERT_FALSE(backup.isEmpty());
    ASSERT_EQ(valueInFileAlone(backup, "PRAGMA default_cache_size"), "2000000000");
    const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(backup);
    ASSERT_TRUE(result.ok) << qPrintable(result.message + u'\n' + result.error);
    auto fresh = openSecond();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Scalar("SELECT hyxm FROM hy WHERE Id = 'M1'").toString(), u8("王五"));
    for (TFdm* site : {fdm.get(), fresh.get()}) EXPECT_EQ(site->Scalar("PRAGMA cache_size").toInt(), -2000);
}
