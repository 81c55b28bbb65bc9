#include "support/DbFixture.h"
#include "data/WriteAheadLog.h"
#include "data/Fdm.h"
#include "support/SqliteTrace.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <utility>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The busy wait each checkpoint of the connection runs under (the waits the connection is given by
// its statements while this lives): how long a cut lets itself wait for the readers.
class BusyWaitAtCheckpoints {
public:
    explicit BusyWaitAtCheckpoints(TFdm& fdm)
        : m_current(fdm.Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt()),
          m_trace(fdm, SQLITE_TRACE_STMT, [this](unsigned, void*, void* sql) {
              const QString text = QString::fromUtf8(static_cast<const char*>(sql)).simplified();
              static const QRegularExpression set(QStringLiteral("^PRAGMA busy_timeout\\s*=\\s*(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
              if (const QRegularExpressionMatch m = set.match(text); m.hasMatch()) m_current = m.captured(1).toInt();
              else if (text.contains(QStringLiteral("wal_checkpoint"), Qt::CaseInsensitive)) {
                  waits << m_current;
                  if (whenCheckpointing) whenCheckpointing();
              }
          })
    {
    }
    QList<int> waits;
    std::function<void()> whenCheckpointing;

private:
    int m_current;
    SqliteTrace m_trace;
};

class WriteAheadLogTest : public DbTest {
protected:
    qint64 logBytes() const { return QFileInfo(fdm->SqliteFilePath(fdm->Settings()) + QStringLiteral("-wal")).size(); }
    // Three changes of the given MB each, in frames newer than what a reader that began before sees.
    void fill(int mb)
    {
        for (int i = 0; i < 3; ++i)
            fdm->Run(QStringLiteral("INSERT INTO wal_fill SELECT randomblob(1048576) FROM "
                                    "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT i FROM n)"),
                     {mb});
    }
    // The same, while a reader that began before holds on to older frames, so nothing is cut.
    void fillPast(TFdm& reader, int mb)
    {
        reader.ReadTogether([&] {
            reader.Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill"));
            fill(mb);
        });
    }
};

// The cut holds the write lock while it waits for the readers of the moment. One that stays (a
// report over a year) would hold every till's change for the whole busy wait, three times over:
// the cut waits for it a shorter while than the connection's busy wait, lets it be, and the next
// sweep cuts.
TEST_P(WriteAheadLogTest, AReaderThatStaysDoesNotHoldTheCutLong)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite only";
    fdm->Run(QStringLiteral("CREATE TABLE wal_fill (b BLOB)"));
    const int busyWait = fdm->Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    ASSERT_GT(busyWait, 2000);
    std::unique_ptr<TFdm> reader = openSecond();
    reader->ReadTogether([&] {
        reader->Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill"));
        fill(4);
        ASSERT_GT(logBytes(), RestartLogBytes);
        ASSERT_LT(logBytes(), MustCutLogBytes);
        BusyWaitAtCheckpoints cut(*fdm);
        EXPECT_FALSE(KeepWriteAheadLogShort(*fdm));
        ASSERT_FALSE(cut.waits.isEmpty());
        for (const int wait : cut.waits) EXPECT_LT(wait, busyWait / 4);
    });
    // The connection waits as long as before for everything else.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), busyWait);
    EXPECT_TRUE(KeepWriteAheadLogShort(*fdm));
    EXPECT_EQ(logBytes(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill")).toInt(), 12);
}

// A log grown past the bound while a reader stays is cut all the same: the cut waits for the
// reader to finish (the connection's whole busy wait), the tills' changes with it. The reader here
// finishes only once the cut has begun.
TEST_P(WriteAheadLogTest, PastTheBoundTheCutWaitsForTheReader)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite only";
    fdm->Run(QStringLiteral("CREATE TABLE wal_fill (b BLOB)"));
    const int busyWait = fdm->Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    std::atomic<bool> reading{false}, cutBegun{false}, readerDone{false};
    std::thread report([&] {
        TFdm reader(exeDir());  // a connection belongs to the thread that made it
        if (!reader.Connect()) return;
        reader.ReadTogether([&] {
            reader.Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill"));
            reading = true;
            // Bounded only so that a cut that never begins ends the test.
            for (int i = 0; !cutBegun && i < 6000; ++i) QThread::msleep(10);
        });
        readerDone = true;
    });
    while (!reading) QThread::msleep(10);
    fill(12);
    ASSERT_GT(logBytes(), MustCutLogBytes);
    BusyWaitAtCheckpoints cut(*fdm);
    bool readerWasReading = false;
    cut.whenCheckpointing = [&] {
        if (!cutBegun) readerWasReading = !readerDone;
        cutBegun = true;
    };
    EXPECT_TRUE(KeepWriteAheadLogShort(*fdm));
    EXPECT_TRUE(readerWasReading);
    EXPECT_EQ(cut.waits, QList<int>{busyWait});
    EXPECT_EQ(logBytes(), 0);
    report.join();
}

// Tills that write tens of MB a second may grow the log past the bound between two of the
// monitor's sweeps: a change that leaves it past the bound cuts it itself.
TEST_P(WriteAheadLogTest, AChangeThatLeavesTheLogPastTheBoundCutsIt)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite only";
    fdm->Run(QStringLiteral("CREATE TABLE wal_fill (b BLOB)"));
    std::unique_ptr<TFdm> reader = openSecond();
    fillPast(*reader, 4);
    ASSERT_GT(logBytes(), RestartLogBytes);
    ASSERT_LT(logBytes(), ChangeCutsLogBytes);
    // Below the bound the change leaves the log to the monitor.
    const qint64 below = logBytes();
    ASSERT_TRUE(fdm->Transaction([&] { fdm->Run(QStringLiteral("INSERT INTO wal_fill VALUES (x'00')")); }).ok);
    EXPECT_GE(logBytes(), below);
    fillPast(*reader, 14);
    ASSERT_GT(logBytes(), ChangeCutsLogBytes);
    ASSERT_TRUE(fdm->Transaction([&] { fdm->Run(QStringLiteral("INSERT INTO wal_fill VALUES (x'01')")); }).ok);
    EXPECT_EQ(logBytes(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill")).toInt(), 56);
}

// Busy tills checkpoint a few pages after nearly every commit; a cut that meets another's
// checkpoint is refused at once. The change tries its cut again: here another process holds the
// checkpoint lock for a moment (SQLite's lock byte in the shared-memory file) as such a
// checkpoint does.
TEST_P(WriteAheadLogTest, AChangeCutsTheLogPastAnotherStationsCheckpoint)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite only";
    fdm->Run(QStringLiteral("CREATE TABLE wal_fill (b BLOB)"));
    std::unique_ptr<TFdm> reader = openSecond();
    fillPast(*reader, 14);
    ASSERT_GT(logBytes(), ChangeCutsLogBytes);
    const QByteArray shm = QFile::encodeName(fdm->SqliteFilePath(fdm->Settings()) + QStringLiteral("-shm"));
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // Only what is safe after a fork: the checkpoint lock held for 300 ms.
        const int fd = open(shm.constData(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 120 + 1;  // the lock bytes' start, then the checkpoint lock's
        lock.l_len = 1;
        const char ok = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
        (void)!write(held[1], &ok, 1);
        const timespec moment{0, 300 * 1000 * 1000};
        nanosleep(&moment, nullptr);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(held[0], &ok, 1), 1);
    close(held[0]);
    close(held[1]);
    ASSERT_EQ(ok, 1) << "the checkpoint lock was not taken";
    const bool changed = fdm->Transaction([&] { fdm->Run(QStringLiteral("INSERT INTO wal_fill VALUES (x'01')")); }).ok;
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process holding the lock ended with " << status;
    ASSERT_TRUE(changed);
    EXPECT_EQ(logBytes(), 0);
}

// The log is the one beside the file the connection opened, whatever the data module's folder
// says later (a relative database name is read from it).
TEST_P(WriteAheadLogTest, TheCutFindsTheLogOfTheFileTheConnectionOpened)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite only";
    fdm->Run(QStringLiteral("CREATE TABLE wal_fill (b BLOB)"));
    const QString log = fdm->SqliteFilePath(fdm->Settings()) + QStringLiteral("-wal");
    std::unique_ptr<TFdm> reader = openSecond();
    fillPast(*reader, 14);
    ASSERT_GT(QFileInfo(log).size(), ChangeCutsLogBytes);
    const QTemporaryDir elsewhere;
    const QString kept = std::exchange(fdm->ExeDir, elsewhere.path() + u'/');
    const bool changed = fdm->Transaction([&] { fdm->Run(QStringLiteral("INSERT INTO wal_fill VALUES (x'01')")); }).ok;
    fdm->ExeDir = kept;
    ASSERT_TRUE(changed);
    EXPECT_EQ(QFileInfo(log).size(), 0);
}

DB_TEST_SUITE(WriteAheadLogTest);

}  // namespace
