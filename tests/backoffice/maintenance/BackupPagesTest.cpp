#include "../SettingsFixture.h"
#include "SeededSiteBackup.h"
#include "data/Schema.h"
#include "data/SqliteHandle.h"
#include "maintenance/BackupPages.h"
#include "maintenance/IndexContents.h"
#include "maintenance/RestoredSite.h"
#include "maintenance/SiteRestore.h"
#include "maintenance/SqliteConnection.h"
#include "maintenance/SqlitePageCopy.h"
#include "maintenance/UnusedSpace.h"
#include <QFile>
#include <QTemporaryDir>

// A SQLite backup's pages stand for its rows only when they hold exactly what loading its rows
// would build. A backup this program wrote passes; one whose schema, pages or indexes are not
// what they say does not, and its restore loads the rows into indexes of its own instead.
namespace {
// An index whose schema says other than what its entries were made by.
#define INDEX_MADE_OTHERWISE(index, unique, table, column)                                    \
    "CREATE TEMP TABLE kept AS SELECT sql FROM sqlite_master WHERE name = '" index "';"             \
    "DROP INDEX " index ";"                                                                          \
    "CREATE " unique " INDEX " index " ON " table " (" column ");"                                  \
    "PRAGMA writable_schema = ON;"                                                                   \
    "UPDATE sqlite_master SET sql = (SELECT sql FROM temp.kept) WHERE name = '" index "';"          \
    "PRAGMA writable_schema = OFF;"

// The open lines' checkout-time index holds only the lines that carry such a time.
#define OPEN_LINES "INSERT INTO TLbxf (Pkid, fth, jzsj) VALUES ('L1', 'T1', '2026-12-01 10:00:00'), ('L2', 'T2', NULL);"
// The settled lines' member index holds only members' lines, not a walk-in customer's.
#define SETTLED_LINES "INSERT INTO lbxf (Pkid, JZdh, khbh) VALUES ('S1', 'B1', 'M1'), ('S2', 'B1', ''), ('S3', 'B1', NULL);"

// The backup's pages in place of the database's own, as the restore finishes them.
bool copyPages(const QString& file, TFdm& into)
{
    SqliteConnection from(ReadOnlySqliteUri(file), true);
    return from.db() && CopySqlitePages(SqliteHandleOf(into.ADOCon()), from.db()).isEmpty() && ForgetFileStatistics(SqliteHandleOf(into.ADOCon()));
}

// Each case is done to the file the backup wrote.
struct Case {
    const char* name;
    const char* statements;
    bool passes;
};

const Case cases[] = {
    {"written by this program", "", true},
    {"with the planner's statistics", "ANALYZE;", true},
    {"with a trigger of its own", "CREATE TRIGGER mine AFTER INSERT ON hycz BEGIN SELECT 1; END;", false},
    {"with an index over another column than it names", INDEX_MADE_OTHERWISE("ix_jzzd_zdkhbh", "", "Jzzd", "Zdh"), false},
    {"with an index whose entries are out of order",
     "INSERT INTO Jzzd (Zdh, zdkhbh, xfje) VALUES ('B2', 'M2', 1);" INDEX_MADE_OTHERWISE("ix_jzzd_zdkhbh", "", "Jzzd", "zdkhbh DESC"),
     false},
    {"with a card number held twice under an index that says it is unique",
     "CREATE TEMP TABLE kept AS SELECT sql FROM sqlite_master WHERE name = 'ix_hy_hybh';"
     "DROP INDEX ix_hy_hybh;"
     "INSERT INTO hy (Id, hybh, hyxm) VALUES ('M0', '8001', 'x');"
     "CREATE INDEX ix_hy_hybh ON hy (hybh);"
     "PRAGMA writable_schema = ON;"
     "UPDATE sqlite_master SET sql = (SELECT sql FROM temp.kept) WHERE name = 'ix_hy_hybh';"
     "PRAGMA writable_schema = OFF;",
     false},
    {"with members without a card number, under an index that says card numbers are unique",
     "INSERT INTO hy (Id, hybh, hyxm) VALUES ('M7', NULL, 'a'), ('M8', NULL, 'b');", true},
    {"with open lines, one carrying a checkout time", OPEN_LINES, true},
    {"with an open lines' index holding lines its condition leaves out",
     OPEN_LINES INDEX_MADE_OTHERWISE("ix_tlbxf_jzsj_pkid", "", "TLbxf", "jzsj, Pkid"), false},
    {"with an open lines' index missing a line its condition takes",
     OPEN_LINES INDEX_MADE_OTHERWISE("ix_tlbxf_jzsj_pkid", "", "TLbxf", "jzsj, Pkid) WHERE (jzsj > '2099'"), false},
    {"with settled lines of a member and of walk-in customers", SETTLED_LINES, true},
    {"with a settled lines' index holding a walk-in customer's line",
     SETTLED_LINES INDEX_MADE_OTHERWISE("ix_lbxf_khbh", "", "lbxf", "khbh"), false},
    {"with a settled lines' index missing a member's line",
     SETTLED_LINES INDEX_MADE_OTHERWISE("ix_lbxf_khbh", "", "lbxf", "khbh) WHERE (khbh > 'M5'"), false},
    {"with row ids at both ends of their range",
     "INSERT INTO Jzzd (rowid, Zdh, zdkhbh, xfje) VALUES (-9223372036854775807, 'B0', 'M0', 1), (9223372036854775807, 'B9', 'M9', 2);",
     true},
    {"with a page size of its own", "PRAGMA page_size = 8192; VACUUM;", false},
    {"with a number of its own in the file's header", "PRAGMA user_version = 7;", false},
    {"with free pages", "INSERT INTO xtrz (xtrz_nr) SELECT hex(randomblob(2000)) FROM (SELECT 1 UNION SELECT 2 UNION SELECT 3);"
                        "DELETE FROM xtrz WHERE length(xtrz_nr) = 4000;", false},
    {"with pages no table owns",
     "CREATE TABLE junk (b BLOB); INSERT INTO junk VALUES (randomblob(20000));"
     "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = 'junk'; PRAGMA writable_schema = OFF;",
     false},
};

const char* caseNamed(const char* start)
{
    for (const Case& c : cases)
        if (QString::fromUtf8(c.name).startsWith(QString::fromUtf8(start))) return c.statements;
    return "";
}
}  // namespace

class BackupPagesTest : public SettingsTest {
protected:
    // A backup of the seeded test site; then the statements done to the file.
    QString backupOf(const char* statements)
    {
        return BackupOfSeededSite(work, QStringLiteral("source%1.db").arg(++m_sources), statements);
    }
    // A scratch database: an empty site of this version, or an empty file.
    std::unique_ptr<TFdm> scratch(bool site)
    {
        auto fdm = std::make_unique<TFdm>(work.path() + u'/');
        DbSettings s;
        s.kind = DbKind::Sqlite;
        s.database = work.filePath(QStringLiteral("scratch%1.db").arg(++m_sources));
        if (!fdm->ConnectWith(s)) return nullptr;
        fdm->Run("PRAGMA journal_mode = OFF");
        if (site) BuildEmptySite(*fdm, LatestSchemaVersion());
        return fdm;
    }
    QTemporaryDir work;
    int m_sources = 0;
};
INSTANTIATE_TEST_SUITE_P(Db, BackupPagesTest, ::testing::Values(DbKind::Sqlite), [](const auto&) { return std::string("SQLite"); });

TEST_P(BackupPagesTest, OnlyABackupThisProgramWroteStandsForItsRows)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = backupOf(c.statements);
        ASSERT_FALSE(file.isEmpty());
        auto reference = scratch(true);
        auto copy = scratch(false);
        ASSERT_TRUE(reference && copy);
        auto check = BackupPagesCheck::Start(SqliteHandleOf(reference->ADOCon()), file);
        const bool copied = check && copyPages(file, *copy);
        EXPECT_EQ(copied && check->Passed(), c.passes);
        if (!c.passes) continue;
        EXPECT_EQ(copy->Scalar("SELECT czje FROM hy WHERE Id = 'M1'").toString().toDouble(), 1000.0);
        EXPECT_EQ(copy->Scalar("SELECT Zdh FROM Jzzd WHERE zdkhbh = 'M1'").toString(), "B1");
        EXPECT_FALSE(copy->Scalar("SELECT 1 FROM sqlite_master WHERE name LIKE 'sqlite!_stat%' ESCAPE '!'").isValid())
            << "the file's statistics came in";
    }
}

TEST_P(BackupPagesTest, ABackupWrittenToWhileItIsCheckedDoesNotPass)
{
    const QString file = backupOf("");
    auto reference = scratch(true);
    auto copy = scratch(false);
    ASSERT_TRUE(reference && copy);
    auto check = BackupPagesCheck::Start(SqliteHandleOf(reference->ADOCon()), file);
    ASSERT_TRUE(check && copyPages(file, *copy));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    written.close();
    EXPECT_FALSE(check->Passed());
}

// The restore of a backup whose pages do not pass loads its rows: the site's indexes are its own
// and find what they name, and a card number held twice is refused.
TEST_P(BackupPagesTest, ABackupWhoseIndexesAreNotWhatTheyNameIsRestoredFromItsRows)
{
    const QString lying = backupOf(caseNamed("with an index over another column"));
    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(lying);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    {
        auto fresh = openSecond();
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->Scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(fresh->Scalar("SELECT Zdh FROM Jzzd INDEXED BY ix_jzzd_zdkhbh WHERE zdkhbh = 'M1'").toString(), "B1");
    }

    const QStringList before = Rows("SELECT Id, hybh FROM hy ORDER BY Id");
    const RestoreResult refused = SiteRestore(*fdm, who).RestoreFrom(backupOf(caseNamed("with a card number held twice")));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("重复"))) << qPrintable(refused.message);
    auto fresh = openSecond();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(Rows("SELECT Id, hybh FROM hy ORDER BY Id"), before);
}

// The check threads split a table's row ids into ranges; a table may use the whole 64-bit range.
// Worked out by the compiler too, which refuses a signed overflow in a constant expression.
namespace {
constexpr bool splitsWhole(int64_t first, int64_t last)
{
    const std::vector<RowidRange> ranges = SplitRowids(first, last, 1 << 17, 16);
    bool whole = ranges.front().first == first && ranges.back().last == last;
    for (size_t r = 1; r < ranges.size(); ++r) whole = whole && uint64_t(ranges[r - 1].last) + 1 == uint64_t(ranges[r].first);
    return whole;
}
static_assert(splitsWhole(INT64_MIN + 1, INT64_MAX));
static_assert(splitsWhole(INT64_MIN, INT64_MAX));
static_assert(splitsWhole(INT64_MAX - 1, INT64_MAX));
}  // namespace

TEST(RowidRanges, CoverExactlyTheRowidsInOrderWhateverTheirEnds)
{
    struct Split {
        int64_t first, last;
        uint64_t rowsPerRange, most;
    };
    const Split splits[] = {
        {INT64_MIN + 1, INT64_MAX, 1 << 17, 16}, {INT64_MIN, INT64_MAX, 1 << 17, 16}, {INT64_MAX - 1, INT64_MAX, 1 << 17, 16},
        {INT64_MIN, INT64_MIN + 1, 1, 16},       {1, 1, 1 << 17, 16},                 {1, 1'000'000, 1 << 17, 16},
        {-5, 3, 2, 16},                          {0, 99, 10, 4},
    };
    for (const Split& s : splits) {
        SCOPED_TRACE(testing::Message() << s.first << ".." << s.last);
        const std::vector<RowidRange> ranges = SplitRowids(s.first, s.last, s.rowsPerRange, s.most);
        ASSERT_FALSE(ranges.empty());
        EXPECT_LE(ranges.size(), s.most);
        EXPECT_EQ(ranges.front().first, s.first);
        EXPECT_EQ(ranges.back().last, s.last);
        for (size_t r = 0; r < ranges.size(); ++r) {
            EXPECT_LE(ranges[r].first, ranges[r].last);
            if (r > 0) {
                EXPECT_EQ(uint64_t(ranges[r - 1].last) + 1, uint64_t(ranges[r].first));
            }
        }
    }
    EXPECT_EQ(SplitRowids(0, 99, 10, 4).size(), 4u);
}

// An index is taken for what it holds only when its entries are read from the index itself: an
// index read through its table's rows would show the table's values in the index's order.
TEST(IndexContents, AnIndexIsReadThroughItselfOnly)
{
    QTemporaryDir work;
    SqliteConnection db(work.filePath(QStringLiteral("crafted.db")), false);
    ASSERT_TRUE(db.run("CREATE TABLE t (a INTEGER, b INTEGER); CREATE INDEX ix ON t (b);"
                       "INSERT INTO t VALUES (1, 10), (2, 20), (3, 30);"));
    const TableShape said{"t", {IndexShape{"ix", {"a"}, false}}};
    TupleHashKey key{};
    const auto rows = DigestsOfRows(db.db(), said, {1, 3}, key);
    ASSERT_TRUE(rows);
    EXPECT_FALSE(DigestOfIndex(db.db(), said, said.indexes[0], key)) << "the index on b was taken for one on a";
    const TableShape real{"t", {IndexShape{"ix", {"b"}, false}}};
    const auto realRows = DigestsOfRows(db.db(), real, {1, 3}, key);
    ASSERT_TRUE(realRows);
    EXPECT_EQ(DigestOfIndex(db.db(), real, real.indexes[0], key), realRows->at(0));
}

// What a page keeps of deleted rows is cleared only where every page can be told apart; a file
// with free pages or pointer-map pages is left as it is (its rows are then loaded, not its pages).
TEST_P(BackupPagesTest, TheSpaceOutsideTheRowsIsClearedOnlyWhereEveryPageIsKnown)
{
    // Among the cells (a free block) and at their start (the gap before them).
    const char* deleted = "PRAGMA secure_delete = OFF;"
                          "INSERT INTO xtrz (xtrz_nr, xtrz_lb) VALUES ('kept', 'K'), ('DELETED-ROW-4412', 'X'), ('kept too', 'K'), ('DELETED-ROW-4412 last', 'X');"
                          "DELETE FROM xtrz WHERE xtrz_lb = 'X';";
    struct Shape {
        std::string statements;
        bool cleared;
    };
    const Shape shapes[] = {
        {deleted, true},
        {std::string(deleted) + caseNamed("with free pages"), false},
        {std::string("PRAGMA auto_vacuum = FULL; VACUUM;") + deleted, false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.statements);
        QFile file(backupOf(shape.statements.c_str()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.contains("DELETED-ROW-4412"));
        UnusedSpace space;
        // In pieces, as the file is read.
        for (qsizetype at = 0; at < bytes.size(); at += 1 << 16)
            space.ClearIn(reinterpret_cast<unsigned char*>(bytes.data()) + at, size_t(std::min<qsizetype>(1 << 16, bytes.size() - at)));
        EXPECT_EQ(space.Cleared(), shape.cleared);
        EXPECT_EQ(bytes.contains("DELETED-ROW-4412"), !shape.cleared);
        if (!shape.cleared) continue;
        // The file is as whole as before and holds its rows.
        QFile cleared(work.filePath(QStringLiteral("cleared.db")));
        ASSERT_TRUE(cleared.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cleared.write(bytes);
        cleared.close();
        SqliteConnection db(ReadOnlySqliteUri(cleared.fileName()), true);
        SqliteStatement check(db.db(), "PRAGMA integrity_check");
        ASSERT_EQ(check.step(), SQLITE_ROW);
        EXPECT_EQ(check.text(0), "ok");
        SqliteStatement kept(db.db(), "SELECT group_concat(xtrz_nr, '|') FROM (SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'K' ORDER BY xtrz_nr)");
        ASSERT_EQ(kept.step(), SQLITE_ROW);
        EXPECT_EQ(kept.text(0), "kept|kept too");
    }
}
