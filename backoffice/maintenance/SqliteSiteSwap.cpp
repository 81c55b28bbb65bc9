#include "SqliteSiteSwap.h"
#include "BackupPages.h"
#include "OwnConnectionWork.h"
#include "SiteLogWriteBehind.h"
#include "SiteRestore.h"
#include "SqlitePageCopy.h"
#include "data/DbError.h"
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include <optional>

ChecksBar::ChecksBar(WorkProgress& progress, const BackupPagesCheck& check)
    : m_progress(progress), m_check(check), m_bar(progress, RestoreCheckingRowsText, qint64(check.Checks()))
{
}

bool ChecksBar::StopAsked()
{
    if (!m_over) m_bar.Done(qint64(m_check.ChecksDone()));
    return m_progress.StopAsked();
}

namespace {
DbError stoppedByTheOperator() { return DbError(RestoreStoppedText, QStringLiteral("stopped by the operator")); }

// Thrown within the copy once the pending checks failed: the copy is taken back.
struct ChecksFailed {};

// The pending checks' verdict, on the copy's thread: asked without waiting between steps, and
// waited for before the last; a stop asked meanwhile ends them.
class Verdict {
public:
    Verdict(PendingChecks* pending, WorkProgress& relayed) : m_pending(pending), m_relayed(relayed) {}
    bool known() const { return !m_pending || m_passed; }
    // Throws ChecksFailed when they failed; true once they passed.
    bool ask(bool waiting)
    {
        if (known()) return true;
        if (!waiting && !m_pending->check.Ended()) return false;
        const bool passed = m_pending->check.Passed([&] {
            if (m_relayed.StopAsked()) m_pending->check.Stop();
        });
        if (m_relayed.StopAsked()) throw stoppedByTheOperator();
        if (!passed) throw ChecksFailed{};
        m_passed = true;
        // The checks' bar whole, then the copy's stage.
        m_pending->bar.Over();
        const qint64 checks = qint64(m_pending->check.Checks());
        m_relayed.Show(RestoreCheckingRowsText, checks, checks);
        return true;
    }

private:
    PendingChecks* m_pending;
    WorkProgress& m_relayed;
    bool m_passed = false;
};
}  // namespace

SwapResult SwapInSqliteSite(TFdm& site, sqlite3* source, WorkProgress& progress, PendingChecks* pending,
                            const std::function<void()>& whileSwapping, SiteLogWriteBehind& logBehind)
{
    SwapResult result;
    if (!source) return {false, QStringLiteral("the database connection gives no SQLite handle")};
    try {
        // While checks are pending the window's bar is theirs.
        WorkProgress& shown = pending ? static_cast<WorkProgress&>(pending->bar) : progress;
        RunOnOwnConnection(site, shown, [&](TFdm& own, WorkProgress& relayed) {
            sqlite3* target = SqliteHandleOf(own.ADOCon());
            if (!target) throw DbError(QString(), QStringLiteral("the database connection gives no SQLite handle"));
            Verdict verdict(pending, relayed);
            std::optional<StageBar> bar;
            const auto showCopy = [&](int done, int total) {
                if (!bar) bar.emplace(relayed, RestoreReplacingText, total);
                bar->Done(done);
            };
            try {
                result.error = CopySqlitePages(target, source,
                                               {.pagesPerStep = SwapPagesPerStep,
                                                .betweenSteps = whileSwapping,
                                                .howFar =
                                                    [&](int done, int total) {
                                                        if (relayed.StopAsked()) throw stoppedByTheOperator();
                                                        if (verdict.ask(false)) showCopy(done, total);
                                                    },
                                                // The copy's stage has shown, with 取消, before the
                                                // last step: a stop asked as it shows is heard.
                                                .beforeLastStep =
                                                    [&](int done, int total) {
                                                        verdict.ask(true);
                                                        showCopy(done, total);
                                                        if (relayed.StopAsked()) throw stoppedByTheOperator();
                                                        relayed.NoLongerStoppable();
                                                    },
                                                .mostBusyAnswers = 100,
                                                .busyWait = std::chrono::milliseconds(100)});
            } catch (const ChecksFailed&) {
                result.checksFailed = true;
                return;
            }
            // The log now holds the whole site: it is written into the file beside, not at a
            // till's next commit.
            if (result.error.isEmpty()) logBehind.Begin();
        });
    } catch (const DbError& e) {
        result.error = e.detail();
    }
    return result;
}
