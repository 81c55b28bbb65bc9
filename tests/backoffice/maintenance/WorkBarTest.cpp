#include "LongWorkBackups.h"
#include "SeededSiteBackup.h"
#include "support/SiteRows.h"
#include "../SettingsFixture.h"
#include "maintenance/MaintenanceService.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include <QDir>
#include <optional>

// What long work (a restore, a backup, a clearing) tells its progress, read without a window:
// a stage before any heavy step, a bar that grows to its total, and a stop at any stage while
// stopping is safe that the work hears at its next question and that leaves the site as it was.
namespace {
struct Report {
    QString what;
    qint64 done = 0;
    qint64 total = 0;
};

// A statement of the server's that runs far longer than a stop may take.
const QString LongStatement = QStringLiteral("SELECT pg_sleep(10)");

// Notes every report; asks to stop once the stage named shows (at its first report, at the first
// that shows part of its work done, or at the first that shows at least a figure given).
class RecordingProgress final : public WorkProgress {
public:
    enum class When { AtItsStart, Midway, AtTheFigure };
    void StopAt(const QString& stage, When when, qint64 figure = 0)
    {
        m_stopStage = stage;
        m_when = when;
        m_figure = figure;
    }
    void Show(const QString& what, qint64 done, qint64 total) override
    {
        reports.push_back({what, done, total});
        if (!m_stopRequested && what == m_stopStage && stopsHere(done, total)) {
            m_stopRequested = true;
            reportsAtStop = reports.size();
        }
    }
    bool StopAsked() override
    {
        if (reports.empty()) askedBeforeAnyStage = true;
        return m_stopRequested && m_stoppable;
    }
    void NoLongerStoppable() override { m_stoppable = false; }
    bool StopRequested() const { return m_stopRequested; }
    // The work heard the stop at its next question: after the stop it showed no other stage, and
    // at most the figure it reached as it asked; a bar of work beside it (the checks of a SQLite
    // backup's pages, on threads of their own) shows their count each time the work asks.
    void expectNothingFurtherAfterTheStop(bool barOfWorkBeside = false) const
    {
        ASSERT_TRUE(m_stopRequested);
        if (!barOfWorkBeside) EXPECT_LE(reports.size() - reportsAtStop, 1u) << "the work went on after the stop";
        for (size_t i = reportsAtStop; i < reports.size(); ++i)
            EXPECT_EQ(reports[i].what, reports[reportsAtStop - 1].what) << "a stage began after the stop";
    }

    std::vector<Report> reports;
    bool askedBeforeAnyStage = false;
    size_t reportsAtStop = 0;

private:
    bool stopsHere(qint64 done, qint64 total) const
    {
        switch (m_when) {
        case When::AtItsStart: return true;
        case When::Midway: return done > 0 && done < total;
        case When::AtTheFigure: return done >= m_figure && done < total;
        }
        return false;
    }
    QString m_stopStage;
    When m_when = When::AtItsStart;
    qint64 m_figure = 0;
    bool m_stopRequested = false;
    bool m_stoppable = true;
};

// The stages in the order shown.
QStringList stagesOf(const std::vector<Report>& reports)
{
    QStringList stages;
    for (const Report& r : reports)
        if (stages.isEmpty() || stages.last() != r.what) stages << r.what;
    return stages;
}

// Within each showing of a stage with a bar the work done never goes back and ends at the total;
// each stage named has a bar.
void expectBarsGrowToTheirTotals(const std::vector<Report>& reports, const QStringList& withBars)
{
    QSet<QString> barred;
    for (size_t i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        const bool last = i + 1 == reports.size() || reports[i + 1].what != r.what;
        if (r.total > 0) barred.insert(r.what);
        if (i > 0 && reports[i - 1].what == r.what && reports[i - 1].total == r.total)
            EXPECT_GE(r.done, reports[i - 1].done) << qPrintable(r.what);
        if (last && r.total > 0) EXPECT_EQ(r.done, r.total) << qPrintable(r.what);
    }
    for (const QString& stage : withBars) EXPECT_TRUE(barred.contains(stage)) << "no bar: " << qPrintable(stage);
}

class WorkBarTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        backups.UseAsBackupFolder(*fdm, QStringLiteral("safety"));
    }
    QStringList dump() { return SiteRows(*openSecond(), {QStringLiteral("xtrz")}); }
    void expectEachStageShownAndStoppedLeavingTheSiteAsItWas(const QString& file, const QStringList& withBars);
    LongWorkBackups backups;
};
DB_TEST_SUITE(WorkBarTest);

// The restore of the file shows each stage, the stages named with a bar; then it is stopped at each
// stage as it shows, once part of its work is done, and at the last figure it showed before its
// end: each stop leaves the site as it was.
void WorkBarTest::expectEachStageShownAndStoppedLeavingTheSiteAsItWas(const QString& file, const QStringList& withBars)
{
    using When = RecordingProgress::When;
    QStringList stages;
    QHash<QString, qint64> lastFigures;  // of each stage with a bar, before its end
    {
        RecordingProgress progress;
        SiteRestore restore(*fdm, who);
        restore.Progress = &progress;
        size_t reportsWhenRead = 0;
        restore.AfterReading = [&] { reportsWhenRead = progress.reports.size(); };
        const RestoreResult r = restore.RestoreFrom(file);
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_FALSE(progress.askedBeforeAnyStage);
        if (kind() == DbKind::Sqlite) EXPECT_GT(reportsWhenRead, 0u) << "the file was read before any stage showed";
        stages = stagesOf(progress.reports);
        for (const Report& r : progress.reports)
            if (r.total > 0 && r.done < r.total) lastFigures[r.what] = std::max(lastFigures.value(r.what), r.done);
        expectBarsGrowToTheirTotals(progress.reports, withBars);
        EXPECT_EQ(stages.value(0), RestoreReadingText);
        EXPECT_EQ(stages.last(), RestoreReplacingText);
    }
    const QStringList restored = dump();
    fdm->Run("DELETE FROM TLbxf WHERE Pkid LIKE 'L2%'");
    const QStringList changed = dump();
    ASSERT_NE(changed, restored);
    for (const QString& stage : stages)
        for (const When when : {When::AtItsStart, When::Midway, When::AtTheFigure}) {
            if (when != When::AtItsStart && !lastFigures.contains(stage)) continue;
            SCOPED_TRACE(stage.toStdString() + (when == When::AtItsStart ? " at its start" : when == When::Midway ? " midway" : " at its last figure"));
            RecordingProgress progress;
            progress.StopAt(stage, when, lastFigures.value(stage));
            SiteRestore restore(*fdm, who);
            restore.Progress = &progress;
            const RestoreResult r = restore.RestoreFrom(file);
            if (!progress.StopRequested()) {
                // A stage whose figures differ from run to run (the checks beside the work) did not
                // show that one.
                EXPECT_NE(when, When::AtItsStart);
                EXPECT_TRUE(r.ok) << qPrintable(r.error);
                fdm->Run("DELETE FROM TLbxf WHERE Pkid LIKE 'L2%'");
                continue;
            }
            progress.expectNothingFurtherAfterTheStop(kind() == DbKind::Sqlite && stage == RestoreCheckingRowsText);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.message.startsWith(RestoreStoppedText)) << qPrintable(r.message);
            EXPECT_EQ(dump(), changed);
            if (!r.safetyCopy.isEmpty()) QFile::remove(r.safetyCopy);
        }
}

TEST_P(WorkBarTest, ARestoreShowsEachStageWithABarAndStopsAtAnyOfThemLeavingTheSiteAsItWas)
{
    const QString file = backups.BackupOfLines(*fdm, kind() == DbKind::Sqlite ? 6000 : 1000);
    ASSERT_FALSE(file.isEmpty());
    // A backup this program wrote has its pages checked, not its rows loaded, on SQLite.
    expectEachStageShownAndStoppedLeavingTheSiteAsItWas(
        file, kind() == DbKind::Sqlite ? QStringList{RestoreReadingText, RestoreCheckingRowsText, RestoreReplacingText}
                                       : QStringList{RestoreSafetyCopyText, RestoreLoadingText});
}

// A SQLite backup whose pages do not stand for its rows (a table of the site's own beside the
// program's) has its rows loaded: that restore too stops at any stage, up to its copy's last step.
TEST_P(WorkBarTest, ARestoreThatLoadsTheRowsStopsAtAnyStageLeavingTheSiteAsItWas)
{
    if (kind() != DbKind::Sqlite) GTEST_SKIP() << "PostgreSQL always loads the rows";
    const QString file = backups.BackupOfLines(*fdm, 6000);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(RunOnSqliteFile(file, "CREATE TABLE site_notes (note TEXT);"));
    expectEachStageShownAndStoppedLeavingTheSiteAsItWas(file, {RestoreReadingText, RestoreLoadingText, RestoreReplacingText});
}

// On PostgreSQL the check stage's statements run on the server, on a connection of the restore's
// own: a stop asked while one runs there ends that statement, however long it would run.
TEST_P(WorkBarTest, AStopEndsTheStatementTheRestoreRunsOnTheServer)
{
    if (kind() != DbKind::Postgres) GTEST_SKIP() << "a SQLite statement asks the progress itself";
    const QString file = backups.BackupOfLines(*fdm, 1000);
    ASSERT_FALSE(file.isEmpty());
    const QStringList before = dump();
    // Asks to stop once the server shows the check stage's long statement running.
    class StopWhileTheServerWorks final : public WorkProgress {
    public:
        explicit StopWhileTheServerWorks(TFdm& watcher) : m_watcher(watcher) {}
        void Show(const QString& what, qint64, qint64) override { stages << what; }
        bool StopAsked() override
        {
            if (!requested && m_watcher.Scalar("SELECT 1 FROM pg_stat_activity WHERE state = 'active' AND query = ?", {LongStatement})
                                  .isValid()) {
                requested = true;
                stageWhenAsked = stages.value(stages.size() - 1);
            }
            return requested && m_stoppable;
        }
        void NoLongerStoppable() override { m_stoppable = false; }
        QStringList stages;
        QString stageWhenAsked;
        bool requested = false;

    private:
        TFdm& m_watcher;
        bool m_stoppable = true;
    };
    std::unique_ptr<TFdm> watcher = openSecond();
    StopWhileTheServerWorks progress(*watcher);
    SiteRestore restore(*fdm, who);
    restore.Progress = &progress;
    bool statementEnded = false;
    restore.WhileChecking = [&](TFdm& restoring) {
        try {
            restoring.Run(LongStatement);
        } catch (const DbError&) {
            statementEnded = true;
            throw;
        }
    };
    const RestoreResult r = restore.RestoreFrom(file);
    ASSERT_TRUE(progress.requested) << "the long statement never showed";
    EXPECT_TRUE(statementEnded) << "the long statement ran to its end";
    EXPECT_EQ(progress.stageWhenAsked, RestoreCheckingRowsText);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(RestoreStoppedText)) << qPrintable(r.message);
    EXPECT_EQ(dump(), before);
    if (!r.safetyCopy.isEmpty()) QFile::remove(r.safetyCopy);
}

TEST_P(WorkBarTest, ABackupShowsItsStageWithABarAndAStopLeavesNothing)
{
    LongWorkBackups::AddLines(*fdm, 20000);
    const QString folder = backups.filePath(QStringLiteral("backups"));
    {
        RecordingProgress progress;
        SiteBackup backup(*fdm);
        ASSERT_EQ(backup.BackupInto(folder, QDateTime::currentDateTime(), &progress), BackupResult::Written) << qPrintable(backup.LastError);
        EXPECT_FALSE(progress.askedBeforeAnyStage);
        EXPECT_EQ(stagesOf(progress.reports), QStringList{BackingUpText});
        expectBarsGrowToTheirTotals(progress.reports, {BackingUpText});
    }
    const QStringList written = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    RecordingProgress progress;
    progress.StopAt(BackingUpText, RecordingProgress::When::AtItsStart);
    SiteBackup backup(*fdm);
    EXPECT_EQ(backup.BackupInto(folder, QDateTime::currentDateTime().addSecs(60), &progress), BackupResult::Stopped);
    progress.expectNothingFurtherAfterTheStop();
    EXPECT_EQ(backup.LastFailure(), BackupStoppedText);
    EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), written);
}

TEST_P(WorkBarTest, AClearingShowsItsStageWithABarAndAStopAtAnyStepChangesNothing)
{
    const QDateTime day(QDate(2026, 3, 1), QTime(10, 0));
    for (int n = 0; n < 20; ++n) {
        fdm->Run("INSERT INTO Jzzd (Zdh, jzsj, xfje) VALUES (?, ?, 10)", {QStringLiteral("B%1").arg(n), day.addSecs(n)});
        fdm->Run("INSERT INTO lbxf (Pkid, JZdh, jzsj, xssl) VALUES (?, ?, ?, 1)",
                 {QStringLiteral("260301%1").arg(n, 4, 10, QChar(u'0')), QStringLiteral("B%1").arg(n), day.addSecs(n)});
    }
    MaintenanceService service(*fdm, who);
    const QDateTime from = day.addDays(-1), to = day.addDays(1);
    qint64 steps = 0;
    {
        RecordingProgress probe;
        const SettingsResult done = MaintenanceService(*fdm, who).ClearPeriod(true, from, to, QString(), &probe);
        ASSERT_TRUE(done.ok) << qPrintable(done.error);
        EXPECT_FALSE(probe.askedBeforeAnyStage);
        EXPECT_EQ(stagesOf(probe.reports), QStringList{ClearingText});
        expectBarsGrowToTheirTotals(probe.reports, {ClearingText});
        steps = probe.reports.back().total;
        EXPECT_EQ(Count("SELECT count(*) FROM Jzzd"), 0);
    }
    ASSERT_GT(steps, 1);
    // The rows again, then a stop at each step.
    for (int n = 0; n < 20; ++n) {
        fdm->Run("INSERT INTO Jzzd (Zdh, jzsj, xfje) VALUES (?, ?, 10)", {QStringLiteral("B%1").arg(n), day.addSecs(n)});
        fdm->Run("INSERT INTO lbxf (Pkid, JZdh, jzsj, xssl) VALUES (?, ?, ?, 1)",
                 {QStringLiteral("260301%1").arg(n, 4, 10, QChar(u'0')), QStringLiteral("B%1").arg(n), day.addSecs(n)});
    }
    const QStringList again = dump();
    for (qint64 step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        RecordingProgress progress;
        progress.StopAt(ClearingText, RecordingProgress::When::AtTheFigure, step);
        const SettingsResult r = service.ClearPeriod(true, from, to, QString(), &progress);
        progress.expectNothingFurtherAfterTheStop();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, ClearingStoppedText);
        EXPECT_EQ(dump(), again);
    }
}
}  // namespace
