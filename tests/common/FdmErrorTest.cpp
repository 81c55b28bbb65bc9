/*
 * Checks what the data module does when a statement fails: which words reach the operator and
 * which the log, what a transaction keeps, and whether anything is left behind on the server. The
 * tests run against a small Probe table holding one row with id 1, so inserting id 1 again is the
 * usual way to provoke an error. Where PostgreSQL and SQLite differ, kind() selects the
 * expectation.
 */
#include "support/DbFixture.h"

namespace {

class FdmErrorTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in DbTest::SetUp returns only from that method, so it has to be
        // checked here before statements are run.
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run(QStringLiteral("CREATE TABLE Probe (id INTEGER PRIMARY KEY, name TEXT)"));
        fdm->Run(QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"), {1, QStringLiteral("one")});
    }

    // Works on PostgreSQL only. The view lists the statements of the current session, so the count
    // must go through the same connection as the work being measured.
    int ServerPreparedStatements()
    {
        return fdm->Scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt();
    }
    int Rows() { return fdm->Scalar(QStringLiteral("SELECT count(*) FROM Probe")).toInt(); }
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
    // Transaction turns the error thrown by the work into a result: message is for the operator,
    // error keeps the database's text, which names the missing table.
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
        // This insert goes through the shared ADOQpub instead of Run, so both routes are tried
        // after a failure.
        fdm->ExecQuery(fdm->ADOQpub, QStringLiteral("INSERT INTO Probe (id, name) VALUES (?, ?)"),
                       {3, QStringLiteral("three")});
    });
    if (kind() == DbKind::Postgres) {
        // The server refuses the rest of a transaction after a failure: nothing of it stays,
        // nothing runs outside it, and it is not reported as done.
        EXPECT_FALSE(tx.ok);
        EXPECT_EQ(Rows(), 1);
    } else {
        // In SQLite a constraint failure undoes only its own statement and the transaction stays
        // open, so ids 2 and 3 join the first row and make three.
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
            // read is still alive when the duplicate insert throws, and is destroyed before
            // Transaction can roll back. PostgreSQL refuses commands in a failed transaction, so a
            // release of the prepared statement sent at that moment would not take effect.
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
