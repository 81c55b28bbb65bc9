#pragma once
#include "app/StageBar.h"
#include "app/WorkProgress.h"
#include <QString>
#include <atomic>
#include <functional>

class BackupPagesCheck;
class SiteLogWriteBehind;
class TFdm;
struct sqlite3;

// The checks of the backup's pages as the work of their stage: each time the work is asked
// whether to stop, the bar shows the checks ended so far, until the stage is over.
class ChecksBar final : public WorkProgress {
public:
    ChecksBar(WorkProgress& progress, const BackupPagesCheck& check);
    void Show(const QString& what, qint64 done, qint64 total) override { m_progress.Show(what, done, total); }
    bool StopAsked() override;
    void NoLongerStoppable() override { m_progress.NoLongerStoppable(); }
    // From here the bar no longer moves (it was shown whole, or the next stage is shown).
    void Over() { m_over = true; }

private:
    WorkProgress& m_progress;
    const BackupPagesCheck& m_check;
    StageBar m_bar;
    std::atomic<bool> m_over{false};
};

// Checks still running on the pages a swap copies: their verdict is awaited before the copy's
// last step, and a copy of pages that fail them is taken back.
struct PendingChecks {
    BackupPagesCheck& check;
    ChecksBar& bar;
};

struct SwapResult {
    bool checksFailed = false;  // the pending checks failed: the site is as it was
    QString error;              // SQLite's words, or the stop's
    bool ok() const { return !checksFailed && error.isEmpty(); }
};

// The pages the swap copies a step: between steps it hears a stop and the checks' verdict.
inline constexpr int SwapPagesPerStep = 64;

// Puts the finished SQLite site source in place of the site's data: every page in one write
// transaction, on a connection of its own beside the window (RunOnOwnConnection), so that the
// site is replaced whole or, on any failure or a stop before the last step, left as it was;
// other programs' connections read the new pages from then on. Another program of the site may
// be reading at that moment: it is waited for a while. Right after the commit the site's log is
// written into its file beside (logBehind). whileSwapping runs between the copy's steps (tests).
SwapResult SwapInSqliteSite(TFdm& site, sqlite3* source, WorkProgress& progress, PendingChecks* pending,
                            const std::function<void()>& whileSwapping, SiteLogWriteBehind& logBehind);
