#include "data/Fdm.h"
#include "support/Eventually.h"
#include "support/PrivatePostgres.h"
#include <QSignalSpy>
#include <QTest>

// The data module on a private PostgreSQL server that is restarted or stopped under it.
namespace {

class FdmReconnectTest : public PrivateServerTest {
protected:
    int logRows() { return fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_Czy = 't'")).toInt(); }
    void addLogRow(const char* text)
    {
        fdm->Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('t', ?)"), {QString::fromUtf8(text)});
    }
};

// Statements, kept ones too, work again by themselves after a restart; meanwhile a statement is
// refused in the system's words for a lost link.
TEST_F(FdmReconnectTest, StatementsWorkAgainByThemselvesAfterARestart)
{
    const QString kept = QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_Czy = ?");
    fdm->RunKept(kept, {QStringLiteral("t")}).finish();
    RestartServer();
    QStringList refusals;
    const qint64 ms = MsUntil([&] {
        try {
            fdm->RunKept(kept, {QStringLiteral("t")}).finish();
            addLogRow("after");
            return true;
        } catch (const DbError& e) {
            refusals << e.message();
            return false;
        }
    });
    EXPECT_GE(ms, 0) << "still refused: " << refusals.value(refusals.size() - 1).toStdString();
    for (const QString& r : refusals) EXPECT_EQ(r, ConnectionLostText);
    EXPECT_FALSE(fdm->LinkLost());
    EXPECT_EQ(logRows(), 1);
}

// A kept temporary table went with the session the restart ended: on the link opened anew the
// next ask makes it again.
TEST_F(FdmReconnectTest, AKeptTemporaryTableIsMadeAgainOnTheLinkOpenedAnew)
{
    const QString kept = QStringLiteral("Kept"), columns = QStringLiteral("n integer");
    fdm->KeepTemporaryTable(kept, columns);
    fdm->Run(QStringLiteral("INSERT INTO Kept (n) VALUES (1)"));
    RestartServer();
    const TxResult tx = fdm->Transaction([&] {
        fdm->KeepTemporaryTable(kept, columns);
        fdm->Run(QStringLiteral("INSERT INTO Kept (n) VALUES (2)"));
    });
    EXPECT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT SUM(n) FROM Kept")).toInt(), 2);
}

// A change the restart cut off before its commit was sent was not committed: it runs again
// on the link opened anew, and its rows are there once.
TEST_F(FdmReconnectTest, AChangeCutOffBeforeItsCommitRunsAgainOnce)
{
    int tries = 0;
    const TxResult tx = fdm->Transaction([&] {
        ++tries;
        addLogRow("one");
        if (tries == 1) RestartServer();
        addLogRow("two");
    });
    EXPECT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(logRows(), 2);
}

// The driver takes a connection it found broken for closed, at times after a statement that
// went through (the server ended the session just then): the change's next statement meets a
// lost link, not "not connected", and the change, not committed, runs again on a new link.
TEST_F(FdmReconnectTest, AChangeWhoseLinkTheDriverFoundBrokenRunsAgainOnce)
{
    int tries = 0;
    const TxResult tx = fdm->Transaction([&] {
        ++tries;
        addLogRow("one");
        if (tries == 1) fdm->ADOCon().close();  // as the driver does when it reads the server's farewell
        addLogRow("two");
    });
    EXPECT_TRUE(tx.ok) << tx.error.toStdString();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(logRows(), 2);
}

// A session the server ends at the commit itself (a deferred trigger ends it): the change is
// not run again, and once the link is back the server says it was not committed.
TEST_F(FdmReconnectTest, AChangeLostAtItsCommitIsNotRunAgainAndIsFoundNotSaved)
{
    fdm->Run(QStringLiteral("CREATE TABLE commit_probe (id integer)"));
    fdm->Run(QStringLiteral("CREATE FUNCTION end_session() RETURNS trigger AS "
                            "'BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END' LANGUAGE plpgsql"));
    fdm->Run(QStringLiteral("CREATE CONSTRAINT TRIGGER at_commit AFTER INSERT ON commit_probe DEFERRABLE INITIALLY DEFERRED "
                            "FOR EACH ROW EXECUTE FUNCTION end_session()"));
    int tries = 0;
    const TxResult tx = fdm->Transaction([&] {
        ++tries;
        fdm->Run(QStringLiteral("INSERT INTO commit_probe (id) VALUES (1)"));
    });
    EXPECT_FALSE(tx.ok);
    EXPECT_TRUE(tx.linkLost);
    EXPECT_EQ(tx.lostCommit, TxResult::LostCommit::NotSaved);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(tx.failureText(u"开房失败！"), NotSavedAfterLostLinkText);
    EXPECT_FALSE(fdm->LinkLost());
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM commit_probe")).toInt(), 0);
}

// While the server is down a change fails with the lost link's words, not its own, and
// nothing is written; the data module's own timer opens the link again once the server is
// back, without an action.
TEST_F(FdmReconnectTest, WhileTheServerIsDownChangesSayTheLinkFailedAndItComesBackByItself)
{
    QSignalSpy lost(fdm.get(), &TFdm::ConnectionLost);
    QSignalSpy restored(fdm.get(), &TFdm::ConnectionRestored);
    QString error;
    ASSERT_TRUE(Server().Stop(&error)) << error.toStdString();
    for (int i = 0; i < 3; ++i) {
        const TxResult tx = fdm->Transaction([&] { addLogRow("down"); });
        EXPECT_FALSE(tx.ok);
        EXPECT_TRUE(tx.linkLost);
        EXPECT_EQ(tx.failureText(u"开房失败！"), ConnectionLostText);
        EXPECT_THROW(fdm->Scalar(QStringLiteral("SELECT 1")), DbError);
    }
    EXPECT_TRUE(fdm->LinkLost());
    EXPECT_EQ(lost.count(), 1);
    ASSERT_TRUE(Server().StartAgain(&error)) << error.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fdm->LinkLost(); }, EventuallyMs));
    EXPECT_EQ(restored.count(), 1);
    addLogRow("up");
    EXPECT_EQ(logRows(), 1);
}

}  // namespace
