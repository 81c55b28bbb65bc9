#include "../MonitorFixture.h"
#include "main/WriteAheadLog.h"
#include <QElapsedTimer>
#include <QFileInfo>

namespace {

class WriteAheadLogTest : public MonitorTest {
protected:
    qint64 logBytes() const { return QFileInfo(fdm->SqliteFilePath(fdm->Settings()) + QStringLiteral("-wal")).size(); }
    // Past the limit, in frames newer than what a reader that began before sees.
    void fillPastTheLimit()
    {
        for (int i = 0; i < 3; ++i)
            fdm->Run(QStringLiteral("INSERT INTO wal_fill SELECT randomblob(1048576) FROM "
                                    "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4) SELECT i FROM n)"));
    }
};

// The cut holds the write lock while it waits for the readers of the moment. One that stays (a
// report over a year) would hold every till's change for the whole busy wait, three times over:
// the cut lets it be after a short wait, and the next sweep cuts.
TEST_P(WriteAheadLogTest, AReaderThatStaysDoesNotHoldTheCutLong)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite only";
    fdm->Run(QStringLiteral("CREATE TABLE wal_fill (b BLOB)"));
    const int busyWait = fdm->Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    ASSERT_GT(busyWait, 2000);
    std::unique_ptr<TFdm> reader = openSecond();
    reader->ReadTogether([&] {
        reader->Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill"));
        fillPastTheLimit();
        ASSERT_GT(logBytes(), RestartLogBytes);
        QElapsedTimer cutting;
        cutting.start();
        EXPECT_FALSE(KeepWriteAheadLogShort(*fdm));
        EXPECT_LT(cutting.elapsed(), 2000);
    });
    // The connection waits as long as before for everything else.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), busyWait);
    EXPECT_TRUE(KeepWriteAheadLogShort(*fdm));
    EXPECT_EQ(logBytes(), 0);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill")).toInt(), 12);
}

DB_TEST_SUITE(WriteAheadLogTest);

}  // namespace
