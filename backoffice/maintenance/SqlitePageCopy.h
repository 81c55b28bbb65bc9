#pragma once
#include <QString>
#include <chrono>
#include <functional>

struct sqlite3;

// How a page copy goes: every page in one step (one read of the source: one moment), or so many
// pages a step with work between steps (the copy's stalls are a step long); and how many times
// the source or the target may answer busy or locked, each time waited for, before the copy
// gives up (once, unless a caller waits for other programs of the site).
struct SqlitePageSteps {
    int pagesPerStep = -1;
    std::function<void()> betweenSteps;
    // After each step: the pages copied so far of all (after the last, when nothing can be taken back).
    std::function<void(int copied, int total)> howFar;
    // Just before the step that copies the last pages and commits them all (the copy cannot be
    // taken back from there): the pages copied so far of all.
    std::function<void(int copied, int total)> beforeLastStep;
    int mostBusyAnswers = 1;
    std::chrono::milliseconds busyWait{0};
    // Each busy or locked answer, with how many there were so far, before the copy waits or gives up.
    std::function<void(int answers)> whenBusy;
};

// Copies every page of from's main database in place of to's in one write transaction of to's:
// to is replaced whole or, on any failure, left as it was. Returns SQLite's words for a failure,
// nothing on success. What betweenSteps, howFar or beforeLastStep throws ends the copy, taken back, and reaches the caller.
QString CopySqlitePages(sqlite3* to, sqlite3* from, const SqlitePageSteps& steps = {});
