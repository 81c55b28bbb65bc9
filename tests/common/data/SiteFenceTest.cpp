#include "data/SiteFence.h"
#include "support/DbFixture.h"
#include "support/StationThread.h"
#include <QElapsedTimer>
#include <QFile>
#include <atomic>

// A restore's hold on the site: every other connection's change is refused as it begins, writes
// nothing and says why; the changes under way end before it holds; a change run again after it
// holds is refused too; a holder that is gone holds nothing.
namespace {
class SiteFenceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fdm->Run(QStringLiteral("CREATE TABLE Fenced (n INTEGER)"));
    }
    TxResult write(TFdm& station, int n)
    {
        return station.Transaction([&] { station.Run(QStringLiteral("INSERT INTO Fenced (n) VALUES (?)"), {n}); });
    }
    int rows(int n) { return fdm->Scalar(QStringLiteral("SELECT count(*) FROM Fenced WHERE n = ?"), {n}).toInt(); }

    // Takes the fence on a thread of its own and holds it until told; taken says it took it.
    // Letting the copy write, it lets go of SQLite's write lock at once, as the restore does for
    // the copy that puts the restored site in place.
    struct HeldFence {
        std::atomic<bool> taken{false}, giveBack{false};
        std::atomic<qint64> session{0};
        QString refusal;
        std::unique_ptr<StationThread> thread;
        explicit HeldFence(const QString& exeDir, bool letTheCopyWrite = false)
        {
            thread = std::make_unique<StationThread>(exeDir, [this, letTheCopyWrite](TFdm& site) {
                std::unique_ptr<SiteFence> fence = SiteFence::Take(site, &refusal);
                if (fence) session = fence->Session();
                if (fence && letTheCopyWrite) fence->LetTheCopyWrite();
                taken = fence != nullptr;
                while (fence && !giveBack) QThread::msleep(5);
            });
        }
        ~HeldFence() { release(); }
        void release()
        {
            giveBack = true;
            thread->join();
        }
    };
};
DB_TEST_SUITE(SiteFenceTest);
}  // namespace

TEST_P(SiteFenceTest, AChangeIsRefusedWhileARestoreHoldsTheSiteAndGoesThroughAfter)
{
    auto station = openSecond();
    {
        HeldFence fence(exeDir(), true);
        ASSERT_TRUE(WaitFor(fence.taken)) << qPrintable(fence.refusal);
        EXPECT_TRUE(SiteFenceRaised(*station));
        const TxResult refused = write(*station, 1);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, SiteRestoringText.toString());
        EXPECT_EQ(refused.failureText(u"储值失败！"), SiteRestoringText.toString());
        EXPECT_EQ(write(*fdm, 2).message, SiteRestoringText.toString());
        // A second restore too.
        QString second;
        EXPECT_FALSE(SiteFence::Take(*station, &second));
        EXPECT_EQ(second, SiteRestoringText.toString());
        // The restore's own connection writes.
        auto restoring = openSecond();
        SiteFence::Admit(*restoring);
        EXPECT_TRUE(write(*restoring, 3).ok);
    }
    EXPECT_FALSE(SiteFenceRaised(*station));
    EXPECT_EQ(rows(1) + rows(2), 0);
    EXPECT_EQ(rows(3), 1);
    EXPECT_TRUE(write(*station, 4).ok);
    EXPECT_EQ(rows(4), 1);
}

TEST_P(SiteFenceTest, TheChangesUnderWayEndBeforeTheRestoreHoldsTheSite)
{
    std::atomic<bool> begun{false}, committed{false};
    StationThread till(exeDir(), [&](TFdm& station) {
        const TxResult tx = station.Transaction([&] {
            station.Run(QStringLiteral("INSERT INTO Fenced (n) VALUES (5)"));
            begun = true;
            QThread::msleep(300);
        });
        committed = tx.ok;
    });
    ASSERT_TRUE(WaitFor(begun));
    QString refusal;
    const std::unique_ptr<SiteFence> fence = SiteFence::Take(*fdm, &refusal);
    ASSERT_TRUE(fence) << qPrintable(refusal);
    EXPECT_TRUE(committed) << "the site was taken while a change was under way";
    till.join();
    EXPECT_EQ(rows(5), 1);
}

// SQLite: a change that waited for the write lock as the restore took the site gets it only once
// the restore lets go of it for its copy, and is refused then.
TEST_P(SiteFenceTest, AChangeThatWaitedForTheWriteLockIsRefusedWhenItGetsIt)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "PostgreSQL's changes take the fence in their BEGIN";
    auto writer = openSecond();
    writer->Run(QStringLiteral("BEGIN IMMEDIATE"));
    std::atomic<bool> ended{false};
    TxResult waited;
    StationThread till(exeDir(), [&](TFdm& station) {
        waited = write(station, 8);
        ended = true;
    });
    QThread::msleep(300);  // room for the till to be past its first look and waiting
    HeldFence fence(exeDir(), true);
    QThread::msleep(100);
    writer->Run(QStringLiteral("COMMIT"));
    ASSERT_TRUE(WaitFor(fence.taken)) << qPrintable(fence.refusal);
    ASSERT_TRUE(WaitFor(ended, 30000));
    EXPECT_EQ(waited.message, SiteRestoringText.toString());
    fence.release();
    EXPECT_EQ(rows(8), 0);
}

// A change whose first try gave way (the lock order) as the restore came: its next try is refused.
TEST_P(SiteFenceTest, AChangeRunAgainAfterTheRestoreTookTheSiteIsRefused)
{
    std::unique_ptr<HeldFence> fence;
    int tries = 0;
    const TxResult tx = fdm->Transaction([&] {
        fdm->Run(QStringLiteral("INSERT INTO Fenced (n) VALUES (6)"));
        if (++tries > 1) return;
        fence = std::make_unique<HeldFence>(exeDir());
        // The restore waits for this change.
        auto watcher = openSecond();
        for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 10000; QThread::msleep(5)) {
            if (!waited.isValid()) waited.start();
            if (kind() == DbKind::Sqlite ? SiteFileFenced(SiteFenceFile(fdm->ADOCon().databaseName()))
                                         : watcher->Scalar(QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND database = "
                                                                          "(SELECT oid FROM pg_database WHERE datname = current_database())"))
                                               .isValid())
                break;
        }
        fdm->Locks().restartAsked = true;
        throw LockOrderRestart();
    });
    ASSERT_TRUE(fence);
    EXPECT_TRUE(WaitFor(fence->taken)) << qPrintable(fence->refusal);
    EXPECT_EQ(tries, 1);
    EXPECT_FALSE(tx.ok);
    EXPECT_EQ(tx.message, SiteRestoringText.toString());
    fence.reset();
    EXPECT_EQ(rows(6), 0);
}

// A back office that died or lost its link holds nothing: PostgreSQL ends its session's lock with
// the session; on SQLite what a dead restore leaves beside the site is a file nobody locks.
TEST_P(SiteFenceTest, AHolderThatIsGoneHoldsNothing)
{
    auto station = openSecond();
    if (kind() == DbKind::Postgres) {
        HeldFence fence(exeDir());
        ASSERT_TRUE(WaitFor(fence.taken)) << qPrintable(fence.refusal);
        fdm->Run(QStringLiteral("SELECT pg_terminate_backend(?)"), {fence.session.load()});
        for (QElapsedTimer waited; !waited.isValid() || (SiteFenceRaised(*station) && waited.elapsed() < 10000); QThread::msleep(10))
            if (!waited.isValid()) waited.start();
        EXPECT_TRUE(write(*station, 7).ok);
    } else {
        QFile left(SiteFenceFile(fdm->ADOCon().databaseName()));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.close();
        EXPECT_FALSE(SiteFenceRaised(*station));
        EXPECT_TRUE(write(*station, 7).ok);
    }
    EXPECT_EQ(rows(7), 1);
}
