/*
 * Drives SQLite's backup interface from a single loop that steps until the copy is done, fails or
 * has met too many busy answers. The callbacks run on the calling thread between steps, and a
 * scope guard finishes the backup if one throws.
 */
#include "SqlitePageCopy.h"
#include <QScopeGuard>
#include <sqlite3.h>
#include <thread>

QString CopySqlitePages(sqlite3* to, sqlite3* from, const SqlitePageSteps& steps)
{
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) return QString::fromUtf8(sqlite3_errmsg(to));
    // Unless the last step was taken, finishing takes back what the steps before wrote.
    auto finish = qScopeGuard([copy] { sqlite3_backup_finish(copy); });
    int rc = SQLITE_OK;
    // A step of no page learns how many there are, so that the last step is known before it is taken.
    bool counted = !steps.beforeLastStep;
    bool lastStepTold = false;
    for (int busy = 0;;) {
        // With 150 pages at 64 a step, 150 and then 86 remain, too many; at 22 the callback is
        // told 128 of 150.
        if (counted && steps.beforeLastStep && !lastStepTold &&
            (steps.pagesPerStep < 0 || sqlite3_backup_remaining(copy) <= steps.pagesPerStep)) {
            lastStepTold = true;
            steps.beforeLastStep(sqlite3_backup_pagecount(copy) - sqlite3_backup_remaining(copy), sqlite3_backup_pagecount(copy));
        }
        rc = sqlite3_backup_step(copy, counted ? steps.pagesPerStep : 0);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (steps.whenBusy) steps.whenBusy(busy + 1);
            // Busy answers add up over the whole copy; a successful step does not reset them.
            if (++busy >= steps.mostBusyAnswers) break;
            std::this_thread::sleep_for(steps.busyWait);
        } else if (rc != SQLITE_OK) {
            // SQLITE_DONE leaves here too, so the final howFar call comes after the loop.
            break;
        } else if (!counted) {
            counted = true;
        } else {
            if (steps.howFar) steps.howFar(sqlite3_backup_pagecount(copy) - sqlite3_backup_remaining(copy), sqlite3_backup_pagecount(copy));
            if (steps.betweenSteps) steps.betweenSteps();
        }
    }
    if (rc == SQLITE_DONE && steps.howFar) steps.howFar(sqlite3_backup_pagecount(copy), sqlite3_backup_pagecount(copy));
    finish.dismiss();
    // Finishing does not report a busy or locked step, so rc is tested as well.
    if (sqlite3_backup_finish(copy) != SQLITE_OK || rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(rc == SQLITE_DONE ? sqlite3_errcode(to) : rc));
    return {};
}
