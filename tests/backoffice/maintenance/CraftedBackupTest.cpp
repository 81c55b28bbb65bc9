#include "support/SiteRows.h"
#include "../SettingsFixture.h"
#include "SeededSiteBackup.h"
#include "data/Money.h"
#include "login/LoginService.h"
#include "maintenance/BackupReading.h"
#include "maintenance/SiteRestore.h"
#include "members/MemberPoints.h"
#include "members/MemberTopUp.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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
        EXPECT_FALSE(siteHolds(*fdm, kMarker)) << "a deleted row came in";
        EXPECT_FALSE(siteHolds(*fdm, kStatistics)) << "the file's statistics came in";
        expectTheSiteWorks(*fresh);
    }
}
