#pragma once
#include "data/SystemIni.h"
#include "support/CommitRelay.h"
#include "support/Eventually.h"
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class TFdm;

// A PostgreSQL cluster of the test's own (a fresh data folder, a free port on loopback), for
// tests that stop or restart the server: the shared test server is never restarted, other
// tests use it. Run as the postgres account when the tests run as root, like
// scripts/test-postgres.sh. Stopped and removed when it goes.
class PrivatePostgres {
public:
    PrivatePostgres() = default;
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // The server's programs (initdb, pg_ctl), empty when PostgreSQL is not installed.
    static QString BinDir();
    // Makes and starts the cluster; false with the reason.
    bool Start(QString* error);
    // pg_ctl restart -m fast: every session is ended, the server is back when it returns.
    bool Restart(QString* error);
    // pg_ctl stop -m fast, and start again.
    bool Stop(QString* error);
    // pg_ctl stop -m immediate: the server ends as in a power cut, and recovers at its next start.
    bool Crash(QString* error);
    bool StartAgain(QString* error);
    // A new empty database on it; empty on failure.
    QString CreateDatabase(QString* error);
    DbSettings Settings(const QString& database) const;
    int Port() const { return m_port; }

private:
    QString serverOptions() const;
    bool pgCtl(const QString& arguments, QString* error);
    bool run(const QString& command, QString* error);
    QString m_dir;
    int m_port = 0;
    bool m_started = false;
};

// A test on a database of its own on one private cluster the test program shares, with a
// connected data module and the schema; skipped where PostgreSQL is not installed.
class PrivateServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    static PrivatePostgres& Server() { return *s_server; }
    QString exeDir() const { return m_dir.path() + u'/'; }
    // Restarts the server (fails the test when it cannot).
    void RestartServer();
    // Calls probe until it returns true, at most withinMs; the milliseconds it took, or -1.
    static qint64 MsUntil(const std::function<bool()>& probe, int withinMs = EventuallyMs);

    QTemporaryDir m_dir;
    std::unique_ptr<TFdm> fdm;

private:
    static std::unique_ptr<PrivatePostgres> s_server;
    static QString s_startError;
};

// A test whose data module reaches the private server through a relay that cuts a COMMIT
// (CommitRelay); Direct() is a second data module on the same database that bypasses it.
class RelayedServerTest : public PrivateServerTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Connects the data module through a new relay, which it keeps while the link comes back.
    CommitRelay& NewRelay();
    TFdm& Direct() { return *m_direct; }

    std::unique_ptr<CommitRelay> relay;

private:
    std::unique_ptr<TFdm> m_direct;
};
