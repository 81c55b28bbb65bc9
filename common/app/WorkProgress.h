#pragma once
#include <QString>

// What long work (a backup, a restore, a clearing, a report over a year) tells whoever started
// it, and how it learns that it is to stop. The work calls Show at each stage and StopAsked
// often in between (also from within a long statement); a window's progress lets its events
// run there, so the window repaints and answers while the work runs on its thread.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // A new stage, in the system's words, and how far the work is (done of total; total 0 when
    // not known).
    virtual void Show(const QString& what, qint64 done = 0, qint64 total = 0) = 0;
    // True once the operator asked to stop, while stopping is still allowed.
    virtual bool StopAsked() = 0;
    // From here on the work goes to its end (the restored site is taking the old one's place).
    virtual void NoLongerStoppable() = 0;
};

// For work nobody watches: it never stops.
class NoProgress final : public WorkProgress {
public:
    void Show(const QString&, qint64 = 0, qint64 = 0) override {}
    bool StopAsked() override { return false; }
    void NoLongerStoppable() override {}
};
