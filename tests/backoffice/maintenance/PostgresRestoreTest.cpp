#include "../SettingsFixture.h"
#include "data/Schema.h"
#include "login/LoginService.h"
#include "maintenance/FailureCause.h"
#include "maintenance/PostgresTools.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include "members/MemberTopUp.h"
#include "support/PrivatePostgres.h"
#include "support/SiteBuilder.h"
#include "support/TestPostgres.h"
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// Backups restored into a PostgreSQL site: a success means the backup's rows are in the site,
// every login keeps its rights, and a failure names its real cause.
namespace {
// The site as pg_dump writes it, all but the log a restore itself writes (and the key pg_dump
// draws anew each time to fence its script). A server that restarts after a crash moves its
// counters on, past numbers it may have handed out: they are left out when asked.
QString siteDump(const DbSettings& site, bool withCounters = true)
{
    const ToolRun dump = RunPostgresTool(FindTool(QStringLiteral("pg_dump")), site,
                                         {QStringLiteral("--file=-"), QStringLiteral("--exclude-table-data=xtrz")}, true);
    if (!dump.ok) return QStringLiteral("pg_dump failed: ") + dump.error;
    QStringList lines;
    for (const QString& line : QString::fromUtf8(dump.output).split(u'\n'))
        if (!line.startsWith(withCounters ? QStringLiteral("SELECT pg_catalog.setval('public.xtrz")
                                          : QStringLiteral("SELECT pg_catalog.setval("))
            && !line.startsWith(QStringLiteral("\\restrict ")) && !line.startsWith(QStringLiteral("\\unrestrict ")))
            lines << line;
    return lines.join(u'\n');
}

void seed(TFdm& site)
{
    SiteBuilder(site)
        .Row("hy", {{"Id", "M1"}, {"hybh", "8001"}, {"CardNum", "C1"}, {"hyxm", QStringLiteral("王五")}, {"czje", "1000.00"},
                    {"Status", "KY"}})
        .Row("Jzzd", {{"Zdh", "B1"}, {"xfje", "88.80"}})
        .Row("Xfxm", {{"Xmbm", "YL01"}, {"xmmc", QStringLiteral("可乐")}, {"xmxsj", "5.00"}});
}

// A login role of the test server for one test. The fixture holds it, so that it is dropped
// once the test's databases, where it was given rights, are gone.
class SecondLogin {
public:
    SecondLogin()
    {
        static int made = 0;
        name = QStringLiteral("second_login_%1_%2").arg(getpid()).arg(++made);
        TestPostgres::adminExec(QStringLiteral("DROP ROLE IF EXISTS ") + name);
        ok = TestPostgres::adminExec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER").arg(name), &error);
    }
    ~SecondLogin() { TestPostgres::adminExec(QStringLiteral("DROP ROLE IF EXISTS ") + name); }

    QString name;
    bool ok = false;
    QString error;
};
}  // namespace

namespace {
struct ArchiveCase {
    const char* name;
    std::function<void(TFdm&)> shape;  // the source site before it is dumped
    QStringList dumpArguments;         // none: the program's own backup
    const char* said;                  // in the refusal
};
}  // namespace

class PostgresRestoreTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(work.isValid());
    }

    // A backup of a seeded test site, reshaped before it is written, written by pg_dump with
    // the arguments given (none: the program's own backup).
    QString backupOf(const std::function<void(TFdm&)>& shape = {}, const QStringList& dumpArguments = {})
    {
        QString error;
        const QString database = TestPostgres::createDatabase(QStringLiteral("source"), &error);
        if (database.isEmpty()) return ADD_FAILURE() << qPrintable(error), QString();
        const DbSettings s = TestPostgres::settings(database);
        QString file;
        {
            TFdm source(exeDir());
            if (!source.ConnectWith(s)) {
                ADD_FAILURE() << qPrintable(source.LastError());
            } else if (!PrepareSchema(source, &error)) {
                ADD_FAILURE() << qPrintable(error);
            } else {
                seed(source);
                if (shape) shape(source);
                if (dumpArguments.isEmpty()) {
                    SiteBackup backup(source);
                    if (backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()) == BackupResult::Written)
                        file = backup.LastFile;
                    else
                        ADD_FAILURE() << qPrintable(backup.LastError);
                } else {
                    file = work.filePath(QStringLiteral("dump%1.bak").arg(++m_dumps));
                    const ToolRun dump = RunPostgresTool(FindTool(QStringLiteral("pg_dump")), s,
                                                         QStringList(dumpArguments) << QStringLiteral("--file=") + file, true);
                    if (!dump.ok) ADD_FAILURE() << qPrintable(dump.error), file.clear();
                }
            }
            source.Disconnect();
        }
        TestPostgres::dropDatabase(database);
        return file;
    }

    // The site as it stands before a restore: other rows than the backup's.
    void giveTheSiteOtherRows()
    {
        fdm->Run("DELETE FROM hy");
        fdm->Run("INSERT INTO hy (Id, hybh, hyxm, czje) VALUES ('S9', '9009', 'site', 1.5)");
    }

    // The restored site takes a login, a top-up and what a settle writes.
    void expectTheSiteWorks(TFdm& site)
    {
        LoginService login(site);
        EXPECT_EQ(login.CheckOperator(QStringLiteral("Admin"), QString()), OperatorCheck::Ok);
        LoginState state;
        EXPECT_TRUE(login.LoadOperatorRights(QStringLiteral("Admin"), state));
        EXPECT_TRUE(state.OperatorRights.xtcsh);

        TopUpRequest topUp;
        topUp.memberId = QStringLiteral("M1");
        topUp.entry.paid = topUp.entry.credited = Money::fromYuan(100);
        topUp.paymentMethod = QStringLiteral("现金");
        topUp.operatorCode = QStringLiteral("Admin");
        const TopUpResult up = TopUp(site, topUp);
        EXPECT_TRUE(up.ok) << qPrintable(up.message);
        EXPECT_EQ(Money::fromVariant(site.Scalar("SELECT czje FROM hy WHERE Id = 'M1'")), Money::fromYuan(1100));

        // A bill numbered from its series and its payment, whose row takes the next id.
        const TxResult settled = site.Transaction([&] {
            const QString number = site.NextDocNumber(QStringLiteral("Zdh"), QStringLiteral("Jzzd"), QStringLiteral("261215"),
                                                      QStringLiteral("0000"));
            site.Run("INSERT INTO Jzzd (Zdh, xfje) VALUES (?, ?)", {number, "10.00"});
            site.Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, ?, ?)", {number, QStringLiteral("现金"), "10.00"});
        });
        EXPECT_TRUE(settled.ok) << qPrintable(settled.error);
        EXPECT_EQ(site.Scalar("SELECT count(*) FROM Jzzd").toInt(), 2);
    }

    // Each archive refused with its words, the site exactly as it was.
    template <size_t N>
    void expectEachRefused(const ArchiveCase (&cases)[N])
    {
        giveTheSiteOtherRows();
        const QString before = siteDump(settings());
        ASSERT_TRUE(before.contains(QStringLiteral("9009"))) << qPrintable(before.left(400));
        for (const ArchiveCase& c : cases) {
            SCOPED_TRACE(c.name);
            const QString file = backupOf(c.shape, c.dumpArguments);
            ASSERT_FALSE(file.isEmpty());
            const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(file);
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.message.startsWith(RestoreFailedText)) << qPrintable(result.message);
            EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.said))) << qPrintable(result.message);
            EXPECT_EQ(siteDump(settings()), before);
        }
    }

    // A second login role; empty (the test failed) when it cannot be made.
    QString secondLogin()
    {
        m_second = std::make_unique<SecondLogin>();
        EXPECT_TRUE(m_second->ok) << qPrintable(m_second->error);
        return m_second->ok ? m_second->name : QString();
    }

    QTemporaryDir work;
    int m_dumps = 0;

private:
    std::unique_ptr<SecondLogin> m_second;
};
DB_TEST_SUITE(PostgresRestoreTest);

// On either database the message counts what came in: an empty site is never a silent success.
TEST_P(PostgresRestoreTest, TheSuccessMessageCountsTheRestoredRows)
{
    seed(*fdm);
    fdm->Run("INSERT INTO hy (Id, hybh, hyxm) VALUES ('M2', '8002', 'x')");
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()), BackupResult::Written)
        << qPrintable(backup.LastError);
    fdm->Run("DELETE FROM hy");

    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    EXPECT_TRUE(restored.message.startsWith(RestoreDoneText)) << qPrintable(restored.message);
    EXPECT_TRUE(restored.message.contains(QStringLiteral("共恢复会员2个、账单1张、商品1种"))) << qPrintable(restored.message);
    EXPECT_EQ(Count("SELECT count(*) FROM xtrz WHERE xtrz_lb = 'SC' AND xtrz_nr LIKE ?", {QStringLiteral("%共恢复会员2个%")}), 1);
}

// A restore is long work: its transaction may sit between two statements longer than a station's
// session may (the server ends those), and it is not ended for that.
TEST_P(PostgresRestoreTest, ARestorePausingInItsTransactionLongerThanAStationMayGoesThrough)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "the server's bound on a session idle in its transaction";
    seed(*fdm);
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()), BackupResult::Written)
        << qPrintable(backup.LastError);
    SiteRestore restore(*fdm, who);
    restore.WhileChecking = [](TFdm&) { QThread::msleep(SiteLink::IdleInTransactionMs + 1000); };
    const RestoreResult restored = restore.RestoreFrom(backup.LastFile);
    EXPECT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
}

// The restore's hold on the site went with its session (a link lost, a session ended): the
// stations may have written since the safety copy, so the site is not replaced and the message
// says why.
TEST_P(PostgresRestoreTest, ARestoreWhoseHoldOnTheSiteWasLostReplacesNothing)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite's hold is a lock of this program's own";
    seed(*fdm);
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()), BackupResult::Written)
        << qPrintable(backup.LastError);
    giveTheSiteOtherRows();
    const QString before = siteDump(settings());
    SiteRestore restore(*fdm, who);
    // Only this site's: the tests beside it on the server hold their own.
    restore.WhileChecking = [](TFdm& restoring) {
        restoring.Run("SELECT pg_terminate_backend(pid) FROM pg_locks WHERE locktype = 'advisory' AND mode = 'ExclusiveLock' "
                      "AND granted AND pid <> pg_backend_pid() "
                      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())");
    };
    const RestoreResult result = restore.RestoreFrom(backup.LastFile);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(RestoreFenceLostText)) << qPrintable(result.message);
    EXPECT_EQ(siteDump(settings()), before);
}

// The indexes taken away while the rows go in are all made again, as they were.
TEST_P(PostgresRestoreTest, TheRestoredSiteHasTheIndexesOfTheSiteItReplaces)
{
    const QString indexes = kind() == DbKind::Postgres
                                ? QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public' ORDER BY 1")
                                : QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY 1");
    const QStringList before = Rows(indexes);
    ASSERT_GT(before.size(), 50);
    seed(*fdm);
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()), BackupResult::Written)
        << qPrintable(backup.LastError);
    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(backup.LastFile);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    EXPECT_EQ(Rows(indexes), before);
}

// Archives whose layout is found but whose rows are not (or not as COPY data) are refused, and
// the site is exactly as it was.
TEST_P(PostgresRestoreTest, AnArchiveWithoutTheRowsIsRefusedAndChangesNothing)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "PostgreSQL archives";
    const QString custom = QStringLiteral("--format=custom");
    const ArchiveCase cases[] = {
        {"the tables in another schema",
         [](TFdm& s) {
             s.Run("ALTER SCHEMA public RENAME TO qol");
             s.Run("CREATE SCHEMA public");
         },
         {custom}, "备份中本系统的表在架构“qol”中，不在 public 中"},
        {"two tables dumped without their data", {},
         {custom, QStringLiteral("--exclude-table-data=hy"), QStringLiteral("--exclude-table-data=jzzd")},
         "备份中缺少2个表的数据（hy、jzzd）"},
        {"rows written as INSERT statements", {}, {custom, QStringLiteral("--inserts")}, "pg_dump --inserts"},
        {"a plain SQL script", {}, {QStringLiteral("--format=plain")}, "只能恢复本程序的备份，或 pg_dump -Fc"},
    };
    expectEachRefused(cases);
}

// An archive whose money or quantity columns hold more places than the program keeps would be
// rounded as it is loaded: it is refused, naming them.
TEST_P(PostgresRestoreTest, AnArchiveKeepingMoneyPastTheCentIsRefused)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "PostgreSQL archives";
    const ArchiveCase cases[] = {
        {"a balance of 100.004",
         [](TFdm& s) {
             s.Run("ALTER TABLE hy ALTER COLUMN czje TYPE numeric(18,4)");
             s.Run("UPDATE hy SET czje = 100.004");
         },
         {}, "不足一分的金额或不足千分之一的数量的栏位（hy.czje）"},
        {"a price kept as a double",
         [](TFdm& s) {
             s.Run("ALTER TABLE Xfxm ALTER COLUMN xmxsj TYPE double precision");
             s.Run("UPDATE Xfxm SET xmxsj = 0.004");
         },
         {}, "（xfxm.xmxsj）"},
    };
    expectEachRefused(cases);
}

// An archive cut short (a copy that stopped, a full stick) at any point is refused in the
// system's words, and the site is exactly as it was.
TEST_P(PostgresRestoreTest, ACutArchiveIsRefusedInTheSystemsWords)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "PostgreSQL archives";
    const QString file = backupOf();
    ASSERT_FALSE(file.isEmpty());
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    giveTheSiteOtherRows();
    const QString before = siteDump(settings());
    for (const double kept : {0.05, 0.5, 0.97}) {
        SCOPED_TRACE(kept);
        const QString cut = work.filePath(QStringLiteral("cut%1.bak").arg(int(kept * 100)));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(qsizetype(double(bytes.size()) * kept)));
        out.close();
        const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(cut);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.startsWith(RestoreFailedText)) << qPrintable(result.message);
        EXPECT_TRUE(result.message.contains(QStringLiteral("备份文件不完整"))) << qPrintable(result.message);
        for (const char* english : {"pg_restore", "error", "file"}) EXPECT_FALSE(result.message.contains(QLatin1String(english))) << qPrintable(result.message);
        EXPECT_EQ(siteDump(settings()), before);
    }
}

// A site several logins use (a station's own login given rights on the tables): after a restore
// each of them reads and writes as before.
TEST_P(PostgresRestoreTest, EveryLoginKeepsItsRightsOnTheRestoredSite)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "logins are PostgreSQL's";
    const QString file = backupOf();
    ASSERT_FALSE(file.isEmpty());
    const QString role = secondLogin();
    ASSERT_FALSE(role.isEmpty());
    // The item table is the second login's own: its rights are an owner's, with no list of them.
    fdm->Run(QStringLiteral("ALTER TABLE Xfxm OWNER TO ") + role);
    for (const char* table : {"hy", "Jzzd", "Fkmx", "xtrz"})
        fdm->Run(QStringLiteral("GRANT SELECT, INSERT, UPDATE ON %1 TO %2").arg(QLatin1StringView(table), role));
    fdm->Run(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO ") + role);
    fdm->Run(QStringLiteral("REVOKE ALL ON xtrz FROM ") + role);
    fdm->Run(QStringLiteral("GRANT SELECT (xtrz_nr) ON xtrz TO ") + role);
    fdm->Run(QStringLiteral("GRANT SELECT ON hycz TO %1 WITH GRANT OPTION").arg(role));
    fdm->Run(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO ") + role);
    giveTheSiteOtherRows();
    const auto rightsOf = [&](TFdm& site) {
        QSqlQuery q = site.Run(
            "SELECT c.relname || ' ' || a.privilege_type || ' ' || a.is_grantable::text FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace CROSS JOIN LATERAL aclexplode(c.relacl) a "
            "WHERE n.nspname = 'public' AND a.grantee = ?::regrole AND c.relname <> 'xfxm' ORDER BY 1",
            {role});
        QStringList rights;
        while (q.next()) rights << q.value(0).toString();
        return rights;
    };
    const QStringList rightsBefore = rightsOf(*fdm);
    ASSERT_TRUE(rightsBefore.contains(QStringLiteral("hy SELECT false")));
    ASSERT_TRUE(rightsBefore.contains(QStringLiteral("hycz SELECT true")));

    const RestoreResult restored = SiteRestore(*fdm, who).RestoreFrom(file);
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    EXPECT_FALSE(restored.message.contains(role)) << qPrintable(restored.message);
    auto fresh = openSecond();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(rightsOf(*fresh), rightsBefore);

    DbSettings asSecond = settings();
    asSecond.user = role;
    TFdm station(exeDir());
    ASSERT_TRUE(station.ConnectWith(asSecond)) << qPrintable(station.LastError());
    EXPECT_EQ(station.Scalar("SELECT hyxm FROM hy WHERE Id = 'M1'").toString(), QStringLiteral("王五"));
    EXPECT_NO_THROW(station.Run("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('B1', 'x', 1)"));
    EXPECT_NO_THROW(station.Run("SELECT xtrz_nr FROM xtrz"));
    EXPECT_ANY_THROW(station.Run("SELECT xtrz_lb FROM xtrz"));
    EXPECT_ANY_THROW(station.Run("INSERT INTO hycz (Czdh, CzHyId) VALUES ('CZ7', 'M1')"));
    EXPECT_NO_THROW(station.Run("UPDATE Xfxm SET xmmc = xmmc"));
    EXPECT_NO_THROW(station.Run("DELETE FROM Xfxm WHERE Xmbm = 'none'"));
    // A table the owner makes later is the second login's to read, as the defaults said.
    fresh->Run("CREATE TABLE site_later (a INTEGER)");
    EXPECT_NO_THROW(station.Run("SELECT count(*) FROM site_later"));
    station.Disconnect();
    expectTheSiteWorks(*fresh);
}

// Rights the restore cannot give again are named: on a table of the site's own, which the
// backup does not bring, and the defaults of a login that the restoring login (the site's own,
// no superuser) may not set.
TEST_P(PostgresRestoreTest, ARightThatCannotBeGivenAgainIsNamed)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "logins are PostgreSQL's";
    const QString file = backupOf();
    ASSERT_FALSE(file.isEmpty());
    const QString role = secondLogin();  // the site's own login, owning its tables, no superuser
    ASSERT_FALSE(role.isEmpty());
    fdm->Run(QStringLiteral("ALTER DATABASE \"%1\" OWNER TO %2").arg(settings().database, role));
    QSqlQuery tables = fdm->Run("SELECT tablename FROM pg_tables WHERE schemaname = 'public'");
    QStringList names;
    while (tables.next()) names << tables.value(0).toString();
    for (const QString& table : names) fdm->Run(QStringLiteral("ALTER TABLE \"%1\" OWNER TO %2").arg(table, role));
    fdm->Run(QStringLiteral("CREATE TABLE site_report (a INTEGER)"));
    fdm->Run(QStringLiteral("ALTER TABLE site_report OWNER TO ") + role);
    fdm->Run("GRANT SELECT ON site_report TO PUBLIC");
    fdm->Run(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT SELECT ON TABLES TO %2")
                 .arg(settings().user, role));
    fdm->Disconnect();

    DbSettings asSite = settings();
    asSite.user = role;
    TFdm site(exeDir());
    ASSERT_TRUE(site.ConnectWith(asSite)) << qPrintable(site.LastError());
    const RestoreResult restored = SiteRestore(site, who).RestoreFrom(file);
    site.Disconnect();
    ASSERT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    EXPECT_TRUE(restored.message.contains(QStringLiteral("PUBLIC：site_report"))) << qPrintable(restored.message);
    EXPECT_TRUE(restored.message.contains(role + QStringLiteral("：新建对象的默认权限"))) << qPrintable(restored.message);
    ASSERT_TRUE(fdm->Connect());
}

// The server's disk fills up while the backup's rows are copied in: the message says so, and
// does not blame the backup.
TEST_P(PostgresRestoreTest, AFullDiskWhileTheRowsGoInIsNamed)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "the PostgreSQL restore";
    const QString file = backupOf();
    ASSERT_FALSE(file.isEmpty());
    // Every table the restore makes refuses the copied rows with the error of a full disk.
    fdm->Run("CREATE FUNCTION full_disk() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
             "IF current_query() LIKE 'COPY%' THEN RAISE EXCEPTION 'could not extend file' USING ERRCODE = 'disk_full'; END IF; "
             "RETURN NEW; END $$");
    fdm->Run("CREATE FUNCTION full_disk_on_new_tables() RETURNS event_trigger LANGUAGE plpgsql AS $$ DECLARE o record; BEGIN "
             "FOR o IN SELECT * FROM pg_event_trigger_ddl_commands() WHERE command_tag = 'CREATE TABLE' "
             "AND schema_name LIKE 'qol!_restore!_%' ESCAPE '!' LOOP "
             "EXECUTE format('CREATE TRIGGER full_disk BEFORE INSERT ON %s FOR EACH ROW EXECUTE FUNCTION public.full_disk()', "
             "o.object_identity); END LOOP; END $$");
    fdm->Run("CREATE EVENT TRIGGER full_disk ON ddl_command_end EXECUTE FUNCTION full_disk_on_new_tables()");
    giveTheSiteOtherRows();
    const QString before = siteDump(settings());

    const RestoreResult result = SiteRestore(*fdm, who).RestoreFrom(file);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("磁盘空间不足"))) << qPrintable(result.message);
    EXPECT_FALSE(result.message.contains(QStringLiteral("备份中的数据无法载入"))) << qPrintable(result.message);
    EXPECT_EQ(siteDump(settings()), before);
}

namespace {
// A stranger's server on another loopback address at the site's port: it asks whoever comes for
// the password in clear and keeps what it is given.
class Decoy {
public:
    Decoy(const char* address, int port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, address, &at.sin_addr);
        listening = ::bind(m_socket, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(m_socket, 8) == 0;
        if (listening) m_thread = std::thread([this] { serve(); });
    }
    ~Decoy()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        ::close(m_socket);
    }
    int visits() const { return m_visits; }
    QByteArray passwords() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_passwords;
    }

    bool listening = false;

private:
    static bool readAll(int socket, char* into, size_t size)
    {
        for (size_t got = 0; got < size;) {
            const ssize_t n = ::recv(socket, into + got, size - got, 0);
            if (n <= 0) return false;
            got += size_t(n);
        }
        return true;
    }
    static quint32 bigEndian(const char* at) { return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(at)); }

    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_socket, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0) continue;
            const int visitor = ::accept(m_socket, nullptr, nullptr);
            if (visitor < 0) continue;
            ++m_visits;
            timeval patience{2, 0};
            ::setsockopt(visitor, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            hear(visitor);
            ::close(visitor);
        }
    }

    void hear(int visitor)
    {
        char length[4];
        for (;;) {  // an SSL request first, answered "no", then the startup packet
            if (!readAll(visitor, length, 4)) return;
            std::string body(bigEndian(length) - 4, '\0');
            if (!readAll(visitor, body.data(), body.size())) return;
            if (body.size() != 4 || bigEndian(body.data()) != 80877103u) break;
            if (::send(visitor, "N", 1, 0) != 1) return;
        }
        const char askForPassword[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
        if (::send(visitor, askForPassword, sizeof askForPassword, 0) != ssize_t(sizeof askForPassword)) return;
        char head[5];
        if (!readAll(visitor, head, 5) || head[0] != 'p') return;
        std::string password(bigEndian(head + 1) - 4, '\0');
        if (!readAll(visitor, password.data(), password.size())) return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_passwords += QByteArray(password.c_str());
    }

    int m_socket = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_visits{0};
    mutable std::mutex m_mutex;
    QByteArray m_passwords;
};

// The station's own settings, each pointing at the decoy.
void pointTheStationAtTheDecoy(const QString& serviceFile, int port)
{
    QFile file(serviceFile);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("[site]\nhostaddr=127.0.0.2\nport=%1\n").arg(port).toUtf8());
    file.close();
    qputenv("PGHOSTADDR", "127.0.0.2");
    qputenv("PGSERVICEFILE", QFile::encodeName(serviceFile));
    qputenv("PGSERVICE", "site");
    qputenv("PGOPTIONS", "-c search_path=decoy");
    qputenv("PGSSLMODE", "disable");
}
}  // namespace

// Whatever the station's environment holds, the program, its backup and its restore go to the
// server System.ini names, and only it is given the stored password.
TEST_P(PostgresRestoreTest, TheStationsEnvironmentLeadsNowhereButWhereSystemIniSays)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "the PostgreSQL client's environment";
    DbSettings site = settings();
    ASSERT_EQ(site.server, QStringLiteral("127.0.0.1")) << "the decoy stands on another loopback address";
    site.password = QStringLiteral("stored-in-system-ini");  // the test server trusts loopback: it never asks
    Decoy decoy("127.0.0.2", site.port);
    ASSERT_TRUE(decoy.listening);
    fdm->Run("CREATE SCHEMA decoy");
    fdm->Run("CREATE TABLE decoy.hy (Id TEXT)");
    seed(*fdm);

    pointTheStationAtTheDecoy(work.filePath(QStringLiteral("pg_service.conf")), site.port);
    TFdm station(exeDir());
    const bool connected = station.ConnectWith(site);
    EXPECT_TRUE(connected) << qPrintable(station.LastError());
    if (connected) {
        EXPECT_EQ(station.Scalar("SELECT current_schema()").toString(), QStringLiteral("public"));
        EXPECT_EQ(station.Scalar("SELECT count(*) FROM hy").toInt(), 1);
    }

    // Set again after the connection: the tools the program starts forget them too.
    pointTheStationAtTheDecoy(work.filePath(QStringLiteral("pg_service.conf")), site.port);
    SiteBackup backup(connected ? station : *fdm);
    EXPECT_EQ(backup.BackupInto(work.filePath(QStringLiteral("backups")), QDateTime::currentDateTime()), BackupResult::Written)
        << qPrintable(backup.LastError);
    fdm->Run("DELETE FROM hy");
    pointTheStationAtTheDecoy(work.filePath(QStringLiteral("pg_service.conf")), site.port);
    const RestoreResult restored = SiteRestore(connected ? station : *fdm, who).RestoreFrom(backup.LastFile);
    EXPECT_TRUE(restored.ok) << qPrintable(restored.message + u'\n' + restored.error);
    station.Disconnect();
    for (const char* name : {"PGHOSTADDR", "PGSERVICEFILE", "PGSERVICE", "PGOPTIONS", "PGSSLMODE"}) qunsetenv(name);

    auto fresh = openSecond();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Scalar("SELECT count(*) FROM hy").toInt(), 1);
    EXPECT_EQ(decoy.visits(), 0);
    EXPECT_EQ(decoy.passwords(), QByteArray());
}

namespace {
struct LinkCase {
    const char* name;
    const char* signal;  // sent to the restore's server process as the rows are about to go in
};
}  // namespace

// The link to the server goes while the rows are copied in: the session is ended, or its server
// process killed (the server then restarts all of them). The message names the lost link, not
// the backup, and the site is as it was.
class PostgresRestoreLinkTest : public PrivateServerTest {};

TEST_F(PostgresRestoreLinkTest, ALostLinkWhileTheRowsGoInIsNamed)
{
    const LinkCase cases[] = {{"the session ended", "TERM"}, {"its server process killed", "KILL"}};
    LoginState who;
    who.OperatorCode = QStringLiteral("Admin");
    who.OperatorRights.xtcsh = true;
    seed(*fdm);
    SiteBackup backup(*fdm);
    ASSERT_EQ(backup.BackupInto(exeDir() + QStringLiteral("backups"), QDateTime::currentDateTime()), BackupResult::Written)
        << qPrintable(backup.LastError);
    fdm->Run("DELETE FROM hy");
    const DbSettings site = fdm->Settings();
    const QString before = siteDump(site, false);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The restore's server process: the database's session beside the station's own.
        const QString station = fdm->Scalar("SELECT pg_backend_pid()").toString();
        const QString restoring = QStringLiteral("PGPASSWORD='%1' %2 'host=%3 port=%4 user=%5 dbname=%6' -Atc "
                                                 "\"SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                                 "AND pid NOT IN (pg_backend_pid(), %7)\"")
                                      .arg(site.password, FindTool(QStringLiteral("psql")), site.server, QString::number(site.port),
                                           site.user, site.database, station);
        const QString tool = exeDir() + QStringLiteral("pg_restore_cut.sh");
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\ncase \"$*\" in *\"--data-only --file=-\"*) kill -%1 $(%2); sleep 1;; esac\nexec %3 \"$@\"\n")
                         .arg(QString::fromLatin1(c.signal), restoring, FindTool(QStringLiteral("pg_restore")))
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const RestoreResult result = SiteRestore(*fdm, who, PostgresTools{QStringLiteral("pg_dump"), tool}).RestoreFrom(backup.LastFile);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QStringLiteral("数据库连接中断"))) << qPrintable(result.message);
        EXPECT_FALSE(result.message.contains(QStringLiteral("备份中的数据无法载入"))) << qPrintable(result.message);
        EXPECT_GE(MsUntil([&] { return fdm->ConnectWith(site); }), 0);
        EXPECT_EQ(siteDump(site, false), before);
    }
}
