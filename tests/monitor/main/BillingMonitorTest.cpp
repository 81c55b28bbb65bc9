/*
 * Drives a BillingMonitor by calling its ticks directly and checks when it bills, when it writes
 * its heartbeat and what it logs. SetUp puts a ScriptedPass into a real TimedChargeSweep, so a
 * test decides through pass->run what a sweep does. The monitor's steady time is steadyMs, which
 * moves only when a test adds to it. The stored beat starts out dated 2000, so a fresh one shows
 * that the monitor has written it since. Later tests cover a site restore, the SQLite log and the
 * clearing of PostgreSQL's commit marks.
 */
#include "../MonitorFixture.h"
#include "main/BillingMonitor.h"
#include "main/Heartbeat.h"
#include "data/SiteFence.h"
#include "data/WriteAheadLog.h"
#include "sweep/TimedChargeSweep.h"
#include <QFileInfo>
#include <QSignalSpy>

namespace {

// A pass that charges a few times while a test clock runs on, or fails to select.
class ScriptedPass : public SweepPass {
public:
    // Must hold a function before a sweep runs, since calling an empty std::function throws; SetUp
    // fills in one that does nothing.
    std::function<void(SweepContext&)> run;
    QString Name() const override { return QStringLiteral("测试"); }
    void Run(SweepContext& context) override { run(context); }
};

class BillingMonitorTest : public MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto sweep = std::make_unique<TimedChargeSweep>(*fdm, clock);
        auto owned = std::make_unique<ScriptedPass>();
        // The raw pointer is taken before ownership moves into the sweep, so that tests can still
        // replace run. It is valid only as long as the monitor that holds the sweep.
        pass = owned.get();
        pass->run = [](SweepContext&) {};
        sweep->AddPass(std::move(owned));
        monitor = std::make_unique<BillingMonitor>(*fdm, std::move(sweep), [this] { return steadyMs; });
        clock.now = at(1, "12:00:00");
        // Comes last, so that a beat written while the database or the monitor was being set up is
        // overwritten.
        staleBeat();
    }

    void staleBeat() { fdm->Run(QStringLiteral("UPDATE Time_HooK SET HOOK_Time = ? WHERE HOOK_code = 'JFZYJK'"), {old}); }
    bool beatIsFresh(TFdm& on)
    {
        const QDateTime beat = dateTimeFromSql(on.Scalar(QStringLiteral("SELECT HOOK_Time FROM Time_HooK WHERE HOOK_code = 'JFZYJK'")));
        // Measured against the server's clock, not the FixedClock, which stands in March 2024.
        // Less than three seconds either way counts as fresh.
        return qAbs(beat.secsTo(on.ServerNow())) < 3;
    }

    const QDateTime old = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    FixedClock clock;
    qint64 steadyMs = 10'000;
    ScriptedPass* pass = nullptr;
    // Declared last and so destroyed first, while clock and steadyMs, which it refers to, still
    // exist.
    std::unique_ptr<BillingMonitor> monitor;
};

TEST_P(BillingMonitorTest, ANewDatabaseWatchesTheMonitorAndEachTickBeatsWithTheServerClock)
{
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT HOOK_JK FROM Time_HooK WHERE HOOK_code = 'JFZYJK'")).toInt(), 1);
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT HOOK_JK FROM Time_HooK WHERE HOOK_code = 'DCJJK'")).toInt(), 0);
    // Shows that the beat is stale beforehand; otherwise the check after the tick would prove
    // nothing.
    EXPECT_FALSE(beatIsFresh(*fdm));
    monitor->HeartbeatTick();
    EXPECT_TRUE(beatIsFresh(*fdm));
    EXPECT_EQ(monitor->Timer2().interval(), 1000);
    EXPECT_EQ(monitor->Timer1().interval(), 1000);
    EXPECT_TRUE(monitor->Timer1().isSingleShot());  // the next sweep a second after this one ended
}

TEST_P(BillingMonitorTest, ALongSweepKeepsBeating)
{
    // The beat is read over a second connection, which sees only committed data, so it must have
    // been committed while the sweep was still running.
    std::unique_ptr<TFdm> station = openSecond();
    QList<bool> freshAtEachCharge;
    pass->run = [&](SweepContext& context) {
        for (int i = 0; i < 3; ++i) {
            context.Charge(QStringLiteral("慢"), [&] {
                // Each charge notes whether the beat is fresh, then ages it and moves the steady
                // time on by 1500 ms, more than the 1000 ms heartbeat interval. It runs 11,500,
                // 13,000 and 14,500 at the three charges, so each true needs a new beat written
                // just before that charge.
                freshAtEachCharge << beatIsFresh(*station);
                staleBeat();
                steadyMs += 1500;
                return 0;
            });
        }
    };
    monitor->HeartbeatTick();
    staleBeat();
    steadyMs += 1500;
    monitor->SweepTick();
    EXPECT_EQ(freshAtEachCharge, (QList<bool>{true, true, true}));
}

TEST_P(BillingMonitorTest, FailingSweepsWithholdTheBeatAndAreRetried)
{
    QSignalSpy logged(monitor.get(), &BillingMonitor::LogLine);
    bool failing = true;
    pass->run = [&](SweepContext&) {
        // Thrown outside any Charge, so it fails the sweep as a whole and ok turns false.
        if (failing) throw DbError(QStringLiteral("连接已断开"));
    };
    EXPECT_FALSE(monitor->SweepTick().ok);
    EXPECT_TRUE(monitor->SweepsFailing());
    monitor->HeartbeatTick();
    EXPECT_FALSE(beatIsFresh(*fdm));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().first().toString().contains(QStringLiteral("连接已断开")));

    failing = false;
    EXPECT_TRUE(monitor->SweepTick().ok);
    monitor->HeartbeatTick();
    EXPECT_TRUE(beatIsFresh(*fdm));
}

TEST_P(BillingMonitorTest, AFailedChargeIsLoggedAndTheSweepStillCountsAsWorking)
{
    QSignalSpy logged(monitor.get(), &BillingMonitor::LogLine);
    pass->run = [&](SweepContext& context) {
        // Thrown inside a Charge, the error costs only that charge: the next one still books its 1
        // and the sweep stays ok.
        context.Charge(QStringLiteral("手牌A01"), [] () -> int { throw DbError(QStringLiteral("坏数据")); });
        context.Charge(QStringLiteral("手牌A02"), [] { return 1; });
    };
    const SweepReport report = monitor->SweepTick();
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(report.booked, 1);
    EXPECT_FALSE(monitor->SweepsFailing());
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].first().toString().contains(QStringLiteral("手牌A01 计费失败：坏数据")));
}

// While a restore holds the site nothing is billed and no beat written (SQLite's would wait for the
// restore's write lock); the first sweep after it bills the restored site. Both are logged once.
TEST_P(BillingMonitorTest, WhileARestoreHoldsTheSiteNothingIsBilledAndBillingGoesOnAfter)
{
    QSignalSpy logged(monitor.get(), &BillingMonitor::LogLine);
    int sweeps = 0;
    pass->run = [&](SweepContext&) { ++sweeps; };
    {
        // The fence is declared after the connection it was taken on, so at the end of the block
        // it is released first, with that connection still open.
        auto backOffice = openSecond();
        QString refusal;
        const std::unique_ptr<SiteFence> restoring = SiteFence::Take(*backOffice, &refusal);
        ASSERT_TRUE(restoring) << qPrintable(refusal);
        EXPECT_TRUE(monitor->SweepTick().ok);
        EXPECT_TRUE(monitor->SweepTick().ok);
        // A paused sweep does not count as failing, so the beat missing below comes from the
        // restore and not from the failure rule tested earlier.
        EXPECT_FALSE(monitor->SweepsFailing());
        monitor->HeartbeatTick();
        EXPECT_EQ(sweeps, 0);
        EXPECT_FALSE(beatIsFresh(*fdm));
    }
    EXPECT_TRUE(monitor->SweepTick().ok);
    EXPECT_EQ(sweeps, 1);
    monitor->HeartbeatTick();
    EXPECT_TRUE(beatIsFresh(*fdm));
    QStringList lines;
    // Drops the first two space-separated parts of each logged line and compares only the message.
    // Two paused ticks leave a single pause line.
    for (const QList<QVariant>& line : logged) lines << line.first().toString().section(u' ', 2);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("数据恢复中，暂停计费"), QStringLiteral("数据恢复已结束，继续计费")}));
}

// A restore that takes the site while a sweep runs ends the sweep at the first charge it refuses,
// in the system's words; the next tick pauses.
TEST_P(BillingMonitorTest, ARestoreTakingTheSiteDuringASweepEndsIt)
{
    auto backOffice = openSecond();
    // Kept outside the lambda so that the fence is still held when the second tick runs.
    std::unique_ptr<SiteFence> restoring;
    int tried = 0;
    pass->run = [&](SweepContext& context) {
        QString refusal;
        restoring = SiteFence::Take(*backOffice, &refusal);
        ASSERT_TRUE(restoring) << qPrintable(refusal);
        for (int i = 0; i < 3; ++i)
            context.Charge(QStringLiteral("手牌A0%1").arg(i + 1), [&] {
                ++tried;
                return 1;
            });
    };
    const SweepReport report = monitor->SweepTick();
    EXPECT_EQ(report.booked, 0);
    // Three charges are offered but only one failure is reported, because the first refusal ends
    // the sweep. No charge body runs, so tried stays 0.
    ASSERT_EQ(report.failures.size(), 1);
    EXPECT_TRUE(report.failures.first().contains(SiteRestoringText.toString())) << qPrintable(report.failures.first());
    EXPECT_EQ(tried, 0);
    EXPECT_TRUE(monitor->SweepTick().failures.isEmpty());
}

// A station that read while a large change went in kept the log from starting again; the sweep
// after it cuts the log, and one below the limit is left alone.
TEST_P(BillingMonitorTest, AfterASweepTheWriteAheadLogPastItsLimitIsCut)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "SQLite only";
    const QFileInfo log(fdm->SqliteFilePath(fdm->Settings()) + QStringLiteral("-wal"));
    // A new QFileInfo for each call, because an existing one caches the size it first read.
    const auto logBytes = [&] { return QFileInfo(log.filePath()).size(); };
    fdm->Run(QStringLiteral("CREATE TABLE wal_fill (b BLOB)"));
    monitor->SweepTick();
    const qint64 small = logBytes();
    EXPECT_GT(small, 0);
    EXPECT_LT(small, RestartLogBytes);
    monitor->SweepTick();
    EXPECT_EQ(logBytes(), small);

    std::unique_ptr<TFdm> reader = openSecond();
    reader->ReadTogether([&] {
        // A SQLite read snapshot begins with the first SELECT, so this query must come before the
        // inserts for the reader to hold the log back.
        reader->Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill"));
        // Three rounds of eight blobs of 1 MiB each write 24 rows, about 24 MiB, to push the log
        // past RestartLogBytes.
        for (int i = 0; i < 3; ++i)
            fdm->Run(QStringLiteral("INSERT INTO wal_fill SELECT randomblob(1048576) FROM "
                                    "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) SELECT i FROM n)"));
    });
    ASSERT_GT(logBytes(), RestartLogBytes);
    monitor->SweepTick();
    EXPECT_EQ(logBytes(), 0);
    // The rows must outlive the cut: their pages have moved from the log into the database file.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT COUNT(*) FROM wal_fill")).toInt(), 24);
}

// The changes' marks older than a day are cleared by the monitor after its sweeps, a batch at a
// time, and never by a cashier's change: a backlog takes a few sweeps, the day's marks stay, and
// the next look comes an hour later.
TEST_P(BillingMonitorTest, TheMonitorClearsTheChangesOldMarksAndNoCashiersChangeDoes)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "the changes are marked on PostgreSQL";
    // Writes keys such as old1 and old2, which marks counts by prefix, so no name may begin with
    // another. The age is taken from the server's clock, which steadyMs does not move.
    const auto mark = [&](const char* name, int count, const char* age) {
        fdm->Run(QStringLiteral("INSERT INTO CommitMarks SELECT '%1' || g, LOCALTIMESTAMP(0) - INTERVAL '%2' "
                                "FROM generate_series(1, ?) g")
                     .arg(QLatin1String(name), QLatin1String(age)),
                 {count});
    };
    const auto marks = [&](const char* name) {
        return fdm->Scalar(QStringLiteral("SELECT count(*) FROM CommitMarks WHERE MarkKey LIKE ?"), {QLatin1String(name) + u'%'})
            .toInt();
    };
    // Tied to the constant so that exactly two sweeps are needed: the first leaves 2000 marks, the
    // second none.
    const int backlog = BillingMonitor::MarksClearedAtOnce + 2000;
    mark("old", backlog, "2 days");
    mark("day", 10, "23 hours");
    std::unique_ptr<TFdm> till = openSecond();
    ASSERT_TRUE(till->Transaction([&] { till->Run(QStringLiteral("INSERT INTO xtrz (xtrz_Czy, xtrz_nr) VALUES ('t', 'till')")); }));
    EXPECT_EQ(marks("old"), backlog);
    monitor->SweepTick();
    EXPECT_EQ(marks("old"), backlog - BillingMonitor::MarksClearedAtOnce);
    monitor->SweepTick();
    EXPECT_EQ(marks("old"), 0);
    mark("later", 10, "2 days");
    // These marks are old enough to go, but steadyMs has not moved since the backlog was cleared,
    // so the next look is not yet due. Adding MarksClearedEveryMs makes it due.
    monitor->SweepTick();
    EXPECT_EQ(marks("later"), 10);
    steadyMs += BillingMonitor::MarksClearedEveryMs;
    monitor->SweepTick();
    EXPECT_EQ(marks("later"), 0);
    EXPECT_EQ(marks("day"), 10);
}

DB_TEST_SUITE(BillingMonitorTest);

}  // namespace
