#include "YearOfBusiness.h"
#include "data/SqliteHandle.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "maintenance/PostgresTools.h"
#include "maintenance/SiteBackup.h"
#include "maintenance/SiteRestore.h"
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// The restore of a year-of-business site's backup into another site (a new site of this
// program's version built from the backup's rows, checked, upgraded and put in place; on
// PostgreSQL with the safety copy of the site it replaces), against the plain copy of the same
// backup: SQLite's own copy of the file into the site, a plain pg_restore of the archive. Beside
// it, the longest the window would wait between two of the restore's questions.
namespace {
struct Backup {
    QTemporaryDir folder;
    QString file;
};

const Backup* YearBackup(DbKind kind)
{
    static std::map<DbKind, std::unique_ptr<Backup>> backups;
    auto& backup = backups[kind];
    if (!backup) {
        BenchDatabase* year = yearbench::Database(kind);
        if (!year) return nullptr;
        auto made = std::make_unique<Backup>();
        SiteBackup b(year->fdm());
        if (b.BackupInto(made->folder.path(), QDateTime::currentDateTime()) != BackupResult::Written) return nullptr;
        made->file = b.LastFile;
        backup = std::move(made);
    }
    return backup.get();
}

// The restore's progress as a window's: it lets the window's events run each time it is told a
// stage or asked whether to stop, so the longest time between two of those is the longest the
// window waits (a stall).
class LongestWait final : public WorkProgress {
public:
    LongestWait() { m_since.start(); }
    void Show(const QString&, qint64, qint64) override { note(); }
    bool StopAsked() override
    {
        note();
        return false;
    }
    void NoLongerStoppable() override { note(); }
    qint64 LongestMs() const { return m_longestMs; }

private:
    void note() { m_longestMs = std::max(m_longestMs, m_since.restart()); }
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
};

void LogInAsAdmin(LoginState& who)
{
    who.OperatorCode = QStringLiteral("Admin");
    who.OperatorRights.xtcsh = true;
}

void RestoreBench(benchmark::State& state, DbKind kind)
{
    const Backup* backup = YearBackup(kind);
    BenchDatabase site(kind);
    if (!backup || !site.ok()) return state.SkipWithError("database not available");
    LoginState who;
    LogInAsAdmin(who);
    double untilWritten = 0;
    qint64 longestWaitMs = 0;
    for (auto _ : state) {
        QElapsedTimer restoring;
        restoring.start();
        LongestWait waits;
        SiteRestore restore(site.fdm(), who);
        restore.Progress = &waits;
        const RestoreResult r = restore.RestoreFrom(backup->file);
        if (!r.ok) return state.SkipWithError(qPrintable(r.error));
        state.PauseTiming();
        // The restored SQLite site's log goes into its file after the restore, off the operator's
        // wait; how long until then is shown beside.
        if (r.logWritten.valid()) r.logWritten.wait();
        untilWritten += restoring.nsecsElapsed() / 1e9;
        longestWaitMs = std::max(longestWaitMs, waits.LongestMs());
        if (!r.safetyCopy.isEmpty()) QFile::remove(r.safetyCopy);
        state.ResumeTiming();
    }
    state.counters["until_log_written_s"] = benchmark::Counter(untilWritten, benchmark::Counter::kAvgIterations);
    state.counters["longest_window_wait_ms"] = double(longestWaitMs);
}

void PlainCopyBench(benchmark::State& state, DbKind kind)
{
    const Backup* backup = YearBackup(kind);
    BenchDatabase site(kind);
    if (!backup || !site.ok()) return state.SkipWithError("database not available");
    for (auto _ : state) {
        if (kind == DbKind::Sqlite) {
            sqlite3* target = SqliteHandleOf(site.fdm().ADOCon());
            sqlite3* source = nullptr;
            sqlite3_open_v2(backup->file.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main");
            const int rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
            sqlite3_backup_finish(copy);
            sqlite3_close(source);
            if (rc != SQLITE_DONE) return state.SkipWithError("copy failed");
        } else {
            const ToolRun run = RunPostgresTool(
                FindTool(QStringLiteral("pg_restore")), site.fdm().Settings(),
                {QStringLiteral("--single-transaction"), QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                 QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--"), backup->file},
                true);
            if (!run.ok) return state.SkipWithError(qPrintable(run.error));
        }
    }
}
}  // namespace

BENCHMARK_CAPTURE(RestoreBench, SQLite, DbKind::Sqlite)->Name("YearRestore/SQLite")->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainCopyBench, SQLite, DbKind::Sqlite)->Name("YearRestoreBare/SQLite")->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK_CAPTURE(RestoreBench, PostgreSQL, DbKind::Postgres)->Name("YearRestore/PostgreSQL")->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK_CAPTURE(PlainCopyBench, PostgreSQL, DbKind::Postgres)
    ->Name("YearRestoreBare/PostgreSQL")
    ->Unit(benchmark::kSecond)
    ->Iterations(2);
