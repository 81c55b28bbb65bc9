#pragma once
#include "app/StatementProgress.h"
#include "data/Fdm.h"
#include "dialogs/ProgressWindow.h"

// Long work on the connection fdm, shown in a progress window over the starter while it runs
// and handed that progress, its session doing long work meanwhile (LongWorkSession); on SQLite its
// statements let the window's events run (and end once the operator stops, when the work is
// stoppable).
template <typename Work>
auto WithProgress(QWidget* starter, TFdm& fdm, const QString& what, bool stoppable, Work work)
{
    const LongWorkSession longWork(fdm);
    ProgressWindow progress(starter, what, stoppable);
    progress.Show(what);
    StatementProgress asking(fdm.ADOCon(), progress);
    return work(static_cast<WorkProgress&>(progress));
}
