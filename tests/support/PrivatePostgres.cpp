/*
 * Runs a throwaway PostgreSQL cluster through its own command-line tools and builds test fixtures
 * on top of it. Start prepares a folder and a port, and the later server commands reuse both, so
 * it has to come first. Shell commands go through run, which turns an unclean end into the
 * caller's error text. The fixtures keep one server for a whole suite but give each test a new
 * database, reached directly or through a relay.
 */
#include "support/PrivatePostgres.h"
#include "data/Fdm.h"
#include "data/Schema.h"
#include "support/ProcessEnd.h"
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <unistd.h>

namespace {
bool runsAsRoot() { return geteuid() == 0; }

bool endedCleanly(QProcess& p, const QString& who, QString* error)
{
    // Up to 60 seconds are allowed; the failure message carries the command's own output, so the
    // caller's error text shows what the tool printed.
    const ::testing::AssertionResult clean = EndedCleanly(AwaitEnd(p, who, 60000));
    if (!clean && error) *error = QString::fromLocal8Bit(clean.message());
    return bool(clean);
}
}  // namespace

PrivatePostgres::~PrivatePostgres()
{
    // The server has to be down before its folder is deleted. Stop and Crash leave m_started set,
    // so this may find no server running; passing no error pointer lets that failure go unnoticed.
    if (m_started) pgCtl(QStringLiteral("stop -m immediate"), nullptr);
    if (!m_dir.isEmpty()) QDir(m_dir).removeRecursively();
}

QString PrivatePostgres::BinDir()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, since as text "9" would sort after "16". With 9, 14 and 16 installed
    // the reverse walk tries 16 first, and a folder lacking either program is passed over.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*v);
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl"))) return bin;
    }
    return {};
}

bool PrivatePostgres::run(const QString& command, QString* error)
{
    QProcess p;
    // initdb and the server refuse to run as root, so a root test run hands the command to the
    // postgres account, with the shell named explicitly.
    if (runsAsRoot()) p.start(QStringLiteral("su"), {QStringLiteral("postgres"), QStringLiteral("-s"), QStringLiteral("/bin/sh"),
                                                      QStringLiteral("-c"), command});
    else p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    return endedCleanly(p, command, error);
}

bool PrivatePostgres::pgCtl(const QString& arguments, QString* error)
{
    // With -w pg_ctl returns only once the action is complete or has timed out. The log file takes
    // the server's output, which would otherwise stay tied to the pipes of the finished command.
    return run(QStringLiteral("%1/pg_ctl -D %2 -l %2/server.log -w %3").arg(BinDir(), m_dir, arguments), error);
}

bool PrivatePostgres::Start(QString* error)
{
    if (BinDir().isEmpty()) {
        if (error) *error = QStringLiteral("PostgreSQL is not installed");
        return false;
    }
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // which frees the number for the server.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            if (error) *error = probe.errorString();
            return false;
        }
        m_port = probe.serverPort();
    }
    // The server's Unix socket is also created here, and the system limits the length of a socket
    // path, so the folder name has to stay short.
    m_dir = QDir::temp().filePath(QStringLiteral("qol-private-pg-") + QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!QDir().mkpath(m_dir)) {
        if (error) *error = QStringLiteral("cannot make ") + m_dir;
        return false;
    }
    // Shows that switching to the postgres account works before anything depends on it.
    if (runsAsRoot() && !run(QStringLiteral("true"), error)) return false;
    if (runsAsRoot()) {
        // Started directly rather than through run: only root may give the folder away, and run
        // would already have switched accounts.
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir});
        if (!endedCleanly(chown, QStringLiteral("chown"), error)) return false;
    }
    if (!run(QStringLiteral("%1/initdb -D %2 -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null").arg(BinDir(), m_dir),
             error))
        return false;
    m_started = pgCtl(QStringLiteral("start ") + serverOptions(), error);
    return m_started;
}

QString PrivatePostgres::serverOptions() const
{
    // These settings exist only on the command line, so each start has to pass them again; without
    // them the server would take its port from the cluster's configuration. Turning off fsync and
    // its companions trades durability against a machine failure for speed.
    return QStringLiteral("-o \"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off "
                          "-c full_page_writes=off -c timezone=UTC\"")
        .arg(m_port)
        .arg(m_dir);
}

bool PrivatePostgres::Restart(QString* error) { return pgCtl(QStringLiteral("restart -m fast ") + serverOptions(), error); }

bool PrivatePostgres::Stop(QString* error) { return pgCtl(QStringLiteral("stop -m fast"), error); }

bool PrivatePostgres::Crash(QString* error) { return pgCtl(QStringLiteral("stop -m immediate"), error); }

bool PrivatePostgres::StartAgain(QString* error) { return pgCtl(QStringLiteral("start ") + serverOptions(), error); }

DbSettings PrivatePostgres::Settings(const QString& database) const
{
    DbSettings s;
    s.kind = DbKind::Postgres;
    s.server = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.user = QStringLiteral("postgres");
    s.database = database;
    return s;
}

QString PrivatePostgres::CreateDatabase(QString* error)
{
    // The name goes into the SQL text because an identifier cannot be bound; lower-case hex digits
    // after the prefix need no quoting.
    const QString name = QStringLiteral("qol_restart_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString connection = QStringLiteral("private-admin-") + name;
    bool ok = false;
    {
        // The block ends the lives of db and q before removeDatabase, which Qt requires to be
        // called with no object still using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
            if (!ok && error) *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok ? name : QString();
}

std::unique_ptr<PrivatePostgres> PrivateServerTest::s_server;
QString PrivateServerTest::s_startError;

void PrivateServerTest::SetUpTestSuite()
{
    if (PrivatePostgres::BinDir().isEmpty()) return;
    s_server = std::make_unique<PrivatePostgres>();
    // A failed start leaves s_server empty and the reason in s_startError, which SetUp then
    // reports for each test of the suite.
    if (!s_server->Start(&s_startError)) s_server.reset();
}

void PrivateServerTest::TearDownTestSuite() { s_server.reset(); }

void PrivateServerTest::SetUp()
{
    if (PrivatePostgres::BinDir().isEmpty()) GTEST_SKIP() << "PostgreSQL is not installed";
    ASSERT_TRUE(s_server) << s_startError.toStdString();
    ASSERT_TRUE(m_dir.isValid());
    QString error;
    const QString database = s_server->CreateDatabase(&error);
    ASSERT_FALSE(database.isEmpty()) << error.toStdString();
    {
        // The settings must be on disk before the data module is made, as it is given only the
        // folder.
        SystemIni ini(exeDir() + QStringLiteral("System.ini"));
        s_server->Settings(database).write(ini);
        ini.flush();
    }
    fdm = std::make_unique<TFdm>(exeDir());
    ASSERT_TRUE(fdm->Connect()) << fdm->LastError().toStdString();
    ASSERT_TRUE(PrepareSchema(*fdm, &error)) << error.toStdString();
}

void PrivateServerTest::TearDown() { fdm.reset(); }

void PrivateServerTest::RestartServer()
{
    QString error;
    ASSERT_TRUE(s_server->Restart(&error)) << error.toStdString();
}

qint64 PrivateServerTest::MsUntil(const std::function<bool()>& probe, int withinMs)
{
    QElapsedTimer timer;
    timer.start();
    // Time spent inside probe counts too. With withinMs 120 and an instant probe, the calls come
    // at about 0, 50 and 100 ms, then the result is -1; with 0 probe is not called.
    while (timer.elapsed() < withinMs) {
        if (probe()) return timer.elapsed();
        QThread::msleep(50);
    }
    return -1;
}

void RelayedServerTest::SetUp()
{
    PrivateServerTest::SetUp();
    // A skip or failed assertion in the base SetUp returns only from that function, so it has to
    // be checked here before fdm is used.
    if (IsSkipped() || HasFatalFailure()) return;
    m_direct = std::make_unique<TFdm>(exeDir());
    ASSERT_TRUE(m_direct->Connect()) << m_direct->LastError().toStdString();
    NewRelay();
}

void RelayedServerTest::TearDown()
{
    m_direct.reset();
    // The base drops fdm, whose connection runs through the relay, so the relay goes last.
    PrivateServerTest::TearDown();
    relay.reset();
}

CommitRelay& RelayedServerTest::NewRelay()
{
    relay = std::make_unique<CommitRelay>(Server().Port());
    // EXPECT is used because ASSERT needs a function returning void.
    EXPECT_NE(relay->Port(), 0);
    DbSettings relayed = fdm->Settings();
    relayed.port = relay->Port();
    EXPECT_TRUE(fdm->ConnectWith(relayed)) << fdm->LastError().toStdString();
    return *relay;
}
