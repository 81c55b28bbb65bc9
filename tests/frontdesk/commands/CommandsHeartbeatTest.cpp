/*
 * Checks the warnings given when a monitor program stops writing its beat into Time_HooK, and the
 * one-time request to refresh the board. The tests set the time and the watch switch of a row,
 * then ask a HeartbeatWatcher, either with the fixed time now through Check or with the server's
 * clock through Tick. The switch lives in the database and counts for each station, while the
 * watcher itself remembers whether a read failure was already reported. The refresh request
 * travels through the ini file instead of the database.
 */
#include "commands/BoardRefreshRequest.h"
#include "commands/HeartbeatWatcher.h"
#include "support/DbFixture.h"

namespace {

const QString Billing = BillingMonitorCode.toString();
const QString Ordering = OrderingMonitorCode.toString();

class CommandsHeartbeatTest : public DbTest {
protected:
    // A fixed server time, so that the second never turns between writing a beat and checking it.
    const QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(12, 0, 30));

    // A positive age lies in the past and a negative one in the future: with now at 12:00:30, age
    // 60 stores 11:59:30 and age -1 stores 12:00:31. This only updates, so the row for code must
    // already exist.
    void beat(const QString& code, qint64 ageSeconds, int watched = 1)
    {
        fdm->Run(QStringLiteral("UPDATE Time_HooK SET HOOK_Time = ?, HOOK_JK = ? WHERE HOOK_code = ?"),
                 {now.addSecs(-ageSeconds), watched, code});
    }
    // Taking the table away makes the next read fail for real. Table names cannot be bound as
    // parameters, so they are put into the text.
    void renameHeartbeats(const char* from, const char* to)
    {
        fdm->Run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QLatin1String(from), QLatin1String(to)));
    }
};
DB_TEST_SUITE(CommandsHeartbeatTest);

TEST_P(CommandsHeartbeatTest, AStaleOrFutureBeatOfAWatchedRowWarns)
{
    struct Case { qint64 age; int watched; bool warns; };
    // The limit lies between 2 and 3 seconds: a beat 2 seconds old is still good, one of 3 warns.
    const Case cases[] = {
        {0, 1, false}, {2, 1, false}, {3, 1, true}, {60, 1, true},
        {-1, 1, true},   // ahead of the server clock
        {60, 0, false},  // switched off
    };
    // One watcher serves all the cases, so a warning must follow the rows as they are now and not
    // an earlier check.
    HeartbeatWatcher watcher(*fdm);
    for (const QString& code : HeartbeatWatcher::Codes()) {
        const QString other = code == Billing ? Ordering : Billing;
        // The other monitor is kept fresh, so a warning can come only from the one being tried.
        beat(other, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(code.toStdString() + " age " + std::to_string(c.age) + " watched " + std::to_string(c.watched));
            beat(code, c.age, c.watched);
            const HeartbeatCheck check = watcher.Check(now);
            ASSERT_TRUE(check.ok);
            EXPECT_EQ(check.ShowPanel(), c.warns);
            EXPECT_EQ(check.warnings, c.warns ? QStringList{HeartbeatWatcher::WarningFor(code)} : QStringList{});
        }
    }
    EXPECT_EQ(HeartbeatWatcher::WarningFor(Billing), "计费监控被异常退出！");
    EXPECT_EQ(HeartbeatWatcher::WarningFor(Ordering), "点单机监控被异常退出！");
}

TEST_P(CommandsHeartbeatTest, BothMonitorsStoppedRunTogetherAfterThePrefix)
{
    beat(Billing, 5);
    beat(Ordering, 5);
    HeartbeatWatcher watcher(*fdm);
    const HeartbeatCheck check = watcher.Check(now);
    // The prefix appears once and the texts follow without a separator, billing before ordering.
    EXPECT_EQ(check.LabelText(), "警告：计费监控被异常退出！点单机监控被异常退出！");

    beat(Billing, 1);
    EXPECT_EQ(watcher.Check(now).LabelText(), "警告：点单机监控被异常退出！");
}

TEST_P(CommandsHeartbeatTest, MissingRowOrMissingTimeDoesNotWarn)
{
    fdm->Run(QStringLiteral("DELETE FROM Time_HooK WHERE HOOK_code = ?"), {Billing});
    // The row is left switched on, so it is the missing time and not the switch that keeps the
    // watcher quiet.
    fdm->Run(QStringLiteral("UPDATE Time_HooK SET HOOK_Time = NULL, HOOK_JK = 1 WHERE HOOK_code = ?"), {Ordering});
    HeartbeatWatcher watcher(*fdm);
    const HeartbeatCheck check = watcher.Check(now);
    // Missing data is not a read failure, so ok stays true.
    EXPECT_TRUE(check.ok);
    EXPECT_FALSE(check.ShowPanel());
}

TEST_P(CommandsHeartbeatTest, TickUsesTheServerClock)
{
    HeartbeatWatcher watcher(*fdm);
    // There is no WHERE, so both rows are set. Ten minutes is far beyond the limit, and the
    // moments that pass before Tick reads the clock cannot change the result.
    fdm->Run(QStringLiteral("UPDATE Time_HooK SET HOOK_Time = ?, HOOK_JK = 1"), {fdm->ServerNow().addSecs(-600)});
    EXPECT_EQ(watcher.Tick().warnings.size(), 2);
    fdm->Run(QStringLiteral("UPDATE Time_HooK SET HOOK_Time = ?, HOOK_JK = 1"), {fdm->ServerNow().addSecs(600)});
    EXPECT_EQ(watcher.Tick().warnings.size(), 2);
}

TEST_P(CommandsHeartbeatTest, SwitchingOffStopsOnlyThatMonitorsWarningForEveryStation)
{
    beat(Billing, 10);
    beat(Ordering, 10);
    HeartbeatWatcher watcher(*fdm);
    ASSERT_TRUE(watcher.StopWatching(Billing));

    // A second connection with its own watcher shows that the switch was stored in the database
    // and not just remembered by the first watcher.
    auto second = openSecond();
    HeartbeatWatcher elsewhere(*second);
    EXPECT_EQ(elsewhere.Check(now).warnings, QStringList{HeartbeatWatcher::WarningFor(Ordering)});
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT HOOK_JK FROM Time_HooK WHERE HOOK_code = ?"), {Billing}).toInt(), 0);

    ASSERT_TRUE(watcher.StopWatching(Ordering));
    EXPECT_FALSE(watcher.Check(now).ShowPanel());
    EXPECT_EQ(HeartbeatWatcher::SwitchOffQuestion(Billing), "计费监控确实不需要提示警告吗？");
    EXPECT_EQ(HeartbeatWatcher::SwitchOffQuestion(Ordering), "下单机确实不需要提示警告吗？");
}

TEST_P(CommandsHeartbeatTest, AReadFailureIsReportedOnceUntilAReadSucceeds)
{
    // The beat is stale on purpose: it would warn if it could be read, so the hidden panel below
    // comes from the failed read.
    beat(Billing, 10);
    HeartbeatWatcher watcher(*fdm);
    renameHeartbeats("Time_HooK", "Time_HooK_away");

    const HeartbeatCheck first = watcher.Check(now);
    EXPECT_FALSE(first.ok);
    EXPECT_FALSE(first.ShowPanel());
    EXPECT_TRUE(first.report.startsWith("读取监控状态失败：")) << first.report.toStdString();
    for (int tick = 0; tick < 3; ++tick) {
        // The first round uses Tick and the others Check, because both must share the memory of
        // the failure already reported.
        const HeartbeatCheck again = tick == 0 ? watcher.Tick() : watcher.Check(now);
        EXPECT_FALSE(again.ok);
        EXPECT_TRUE(again.report.isEmpty());
    }

    renameHeartbeats("Time_HooK_away", "Time_HooK");
    // A successful read brings the warning back and also clears that memory, which the second
    // renaming below relies on.
    const HeartbeatCheck recovered = watcher.Check(now);
    EXPECT_TRUE(recovered.ok);
    EXPECT_TRUE(recovered.report.isEmpty());
    EXPECT_TRUE(recovered.ShowPanel());

    renameHeartbeats("Time_HooK", "Time_HooK_away");
    EXPECT_FALSE(watcher.Check(now).report.isEmpty());  // a new failure is told again
}

TEST_P(CommandsHeartbeatTest, ABoardRefreshRequestIsTakenOnce)
{
    SystemIni& ini = fdm->Ini();
    EXPECT_FALSE(TakeBoardRefreshRequest(ini));

    // Written by another program straight into the file.
    SystemIni other(ini.filePath());
    other.writeString(QStringLiteral("DCJSP"), QStringLiteral("1"), QStringLiteral("DCJSP"));
    // Pushes the value out to the file; ini has its own object and can learn of it only from
    // there.
    other.flush();
    EXPECT_TRUE(TakeBoardRefreshRequest(ini));
    EXPECT_FALSE(TakeBoardRefreshRequest(ini));
    // A fresh SystemIni reads what stands in the file, so the request was taken back there and not
    // only in the memory of ini.
    EXPECT_EQ(SystemIni(ini.filePath()).readString(QStringLiteral("DCJSP"), QStringLiteral("?"), QStringLiteral("DCJSP")),
              "");
}

}  // namespace
