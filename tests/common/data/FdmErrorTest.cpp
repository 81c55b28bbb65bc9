#include "support/DbFixture.h"
#include "support/Eventually.h"
#include "support/StationThread.h"
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace {

class FdmErrorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run(QStringLiteral("CREATE TABLE Probe (id INTEGER PRIMARY KEY, name TEXT)"));
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {1, QStringLiteral("one")});
    }

    int ServerPreparedStatements()
    {
        return fdm->Scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt();
    }
    int Rows() { return fdm->Scalar(QStringLiteral("SELECT count(*) FROM Probe")).toInt(); }

    // Another station holds row 1 of Probe until released() says so: on PostgreSQL its row lock, on
    // SQLite the one write lock its BEGIN IMMEDIATE took.
    std::unique_ptr<StationThread> holdProbeRow(std::function<bool()> released)
    {
        auto holding = std::make_shared<std::atomic<bool>>(false);
        auto other = std::make_unique<StationThread>(exeDir(), [holding, released = std::move(released)](TFdm& second) {
            second.Transaction([&] {
                if (second.Dialect().isPostgres())
                    second.Run(QStringLiteral("SELECT id FROM Probe WHERE id = 1 FOR UPDATE"));
                *holding = true;
                QElapsedTimer waited;
                waited.start();
                while (!released() && waited.elapsed() < EventuallyMs) QThread::msleep(5);
            });
        });
        EXPECT_TRUE(WaitFor(*holding));
        return other;
    }
    std::unique_ptr<StationThread> holdProbeRow(const std::atomic<bool>& release)
    {
        return holdProbeRow([&release] { return release.load(); });
    }
    int victimRetries() const { return fdm->Retries().victims; }
};
DB_TEST_SUITE(FdmErrorTest);

TEST_P(FdmErrorTest, TheOperatorReadsTheSystemsWordsAndTheLogTheDatabases)
{
    const QString sql = QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)");
    try {
        fdm->Run(sql, {1, QStringLiteral("again")});
        FAIL() << "a duplicate key was accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("数据库操作失败！"));
        EXPECT_TRUE(e.detail().contains(sql)) << e.detail().toStdString();
    }
    const TxResult tx = fdm->Transaction([&] { fdm->Run(QStringLiteral("SELECT nothing FROM nowhere")); });
    EXPECT_FALSE(tx.ok);
    EXPECT_EQ(tx.message, QStringLiteral("数据库操作失败！"));
    EXPECT_TRUE(tx.error.contains(QStringLiteral("nowhere"))) << tx.error.toStdString();
    EXPECT_FALSE(tx.message.contains(QStringLiteral("nowhere")));
}

TEST_P(FdmErrorTest, AFailedStatementUndoesTheWholeTransactionAlsoWhenTheWorkCaughtIt)
{
    const TxResult tx = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {2, QStringLiteral("two")});
        try {
            fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {1, QStringLiteral("dup")});
        } catch (const DbError&) {
            // carries on as if nothing happened
        }
        fdm->ExecQuery(fdm->ADOQpub, QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"),
                       {3, QStringLiteral("three")});
    });
    if (kind() == DbKind::Postgres) {
        // The server refuses the rest of a transaction after a failure: nothing of it stays,
        // nothing runs outside it, and it is not reported as done.
        EXPECT_FALSE(tx.ok);
        EXPECT_EQ(Rows(), 1);
    } else {
        EXPECT_TRUE(tx.ok) << tx.error.toStdString();
        EXPECT_EQ(Rows(), 3);
    }
    // The data module is whole again for the next change.
    const TxResult next = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {9, QStringLiteral("nine")});
    });
    EXPECT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT name FROM Probe WHERE id = ?"), {9}).toString(), "nine");
}

TEST_P(FdmErrorTest, AFailedTransactionLeavesNoPreparedStatementOnTheServer)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "server-side prepared statements are PostgreSQL's";
    const int before = ServerPreparedStatements();
    for (int round = 0; round < 3; ++round) {
        const TxResult tx = fdm->Transaction([&] {
            QSqlQuery read = fdm->Run(QStringLiteral("SELECT name FROM Probe WHERE id = ?"), {1});
            fdm->QueryHasRows(QStringLiteral("SELECT id FROM Probe WHERE name = ?"), {QStringLiteral("one")});
            fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {1, QStringLiteral("dup")});
        });
        ASSERT_FALSE(tx.ok);
    }
    fdm->ADOQpub.finish();
    fdm->ADOQpub = QSqlQuery(fdm->ADOCon());  // frees the shared query's last statement
    EXPECT_EQ(ServerPreparedStatements(), before);
}

}  // namespace

// The server refuses a statement to let another change on (here: the row is locked by another
// station and the statement would not wait): the whole change is run again, from its start,
// and goes through once the row is free; what an undone try wrote is gone with it.
TEST_P(FdmErrorTest, AChangeTheServerUndidToLetAnotherOnIsRunAgainFromItsStart)
{
    const int before = victimRetries();
    if (kind() == DbKind::Postgres) {
        std::atomic<bool> release{false};
        const auto other = holdProbeRow(release);
        int tries = 0;
        const TxResult tx = fdm->Transaction([&] {
            if (++tries == 3) {
                release = true;
                other->join();
            }
            fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {10 + tries, QStringLiteral("try")});
            fdm->Run(QStringLiteral("SELECT id FROM Probe WHERE id = 1 FOR UPDATE NOWAIT"));
        });
        EXPECT_TRUE(tx.ok) << tx.error.toStdString();
        EXPECT_EQ(tries, 3);
        EXPECT_EQ(victimRetries() - before, 2);
        EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT string_agg(CAST(id AS TEXT), ',') FROM Probe")).toString(), "1,13");
        return;
    }
    // SQLite: the other station holds the write lock past this one's busy wait, twice; the change
    // starts again each time, and goes through once the lock is free.
    fdm->Run(QStringLiteral("PRAGMA busy_timeout = 300"));
    const auto other = holdProbeRow([&] { return victimRetries() - before >= 2; });
    int tries = 0;
    const TxResult tx = fdm->Transaction([&] {
        ++tries;
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {10 + tries, QStringLiteral("try")});
    });
    other->join();
    EXPECT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_EQ(tries, 1);  // each refused try was refused at its start, before the work
    EXPECT_GE(victimRetries() - before, 2);
    EXPECT_EQ(Rows(), 2);
}

// Still refused after every try: nothing is written and the operator reads that the database is
// busy, in place of the action's own failure text.
TEST_P(FdmErrorTest, AChangeStillRefusedAfterEveryTrySaysTheDatabaseIsBusy)
{
    // SQLite: the other station holds the write lock past every try's busy wait.
    if (kind() == DbKind::Sqlite) fdm->Run(QStringLiteral("PRAGMA busy_timeout = 100"));
    const int before = victimRetries();
    std::atomic<bool> release{false};
    const auto other = holdProbeRow(release);
    int tries = 0;
    const TxResult tx = fdm->Transaction([&] {
        ++tries;
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (2, 'two')"));
        if (kind() == DbKind::Postgres) fdm->Run(QStringLiteral("SELECT id FROM Probe WHERE id = 1 FOR UPDATE NOWAIT"));
    });
    release = true;
    other->join();
    EXPECT_FALSE(tx.ok);
    EXPECT_TRUE(tx.busy);
    EXPECT_EQ(tries, kind() == DbKind::Postgres ? TFdm::TransactionTries : 0);
    EXPECT_EQ(victimRetries() - before, TFdm::TransactionTries - 1);
    EXPECT_EQ(tx.message, QStringLiteral("数据库正忙，请稍后重试！"));
    EXPECT_EQ(tx.failureText(u"加单失败！"), QStringLiteral("数据库正忙，请稍后重试！"));
    EXPECT_EQ(Rows(), 1);
    // A failure of any other kind keeps the action's words.
    const TxResult failed = fdm->Transaction([&] { fdm->Run(QStringLiteral("SELECT nothing FROM nowhere")); });
    EXPECT_FALSE(failed.busy);
    EXPECT_EQ(failed.failureText(u"加单失败！"), QStringLiteral("加单失败！"));
}

// The number draw is a statement like any other: refused to let another change on (here: the
// series is held by another station past this one's lock wait), the change runs again.
TEST_P(FdmErrorTest, AChangeWhoseNumberDrawTheServerRefusedIsRunAgain)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "SQLite admits one writer at a time";
    const auto draw = [](TFdm& station) {
        return station.NextDocNumber(QStringLiteral("name"), QStringLiteral("Probe"), QStringLiteral("P"),
                                     QStringLiteral("0000"));
    };
    ASSERT_TRUE(fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {2, draw(*fdm)});
    }).ok);
    std::atomic<bool> holding{false}, release{false};
    StationThread other(exeDir(), [&](TFdm& second) {
        second.Transaction([&] {
            draw(second);
            holding = true;
            WaitFor(release);
            throw DbError(QStringLiteral("not kept"));
        });
    });
    ASSERT_TRUE(WaitFor(holding));
    fdm->Run(QStringLiteral("SET lock_timeout = '200ms'"));
    const int before = victimRetries();
    int tries = 0;
    QString number;
    const TxResult tx = fdm->Transaction([&] {
        if (++tries == 2) {
            release = true;
            other.join();
        }
        number = draw(*fdm);
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {3, number});
    });
    release = true;
    other.join();
    EXPECT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(victimRetries() - before, 1);
    EXPECT_EQ(number, "P0001");
}
