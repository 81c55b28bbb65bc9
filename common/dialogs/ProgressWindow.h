#pragma once
#include "app/WorkProgress.h"
#include <QElapsedTimer>
#include <QPointer>
#include <functional>

class QProgressDialog;
class QWidget;

// Long work a window started, shown in a progress box over the window: what is being done and
// how far, and "取消" while stopping is safe. While it lives the box is modal to the whole
// program and the starter (the page or window whose buttons start work) is disabled, so nothing
// but the box takes input and no other change can start inside the work; the program's events
// run every few hundredths of a second, marked as events within work (data/EventsWithinWork.h),
// so the window repaints and the desktop never takes it for not responding. Work that is mostly
// quick (a report run again at each key of a filter) shows the box only once it has lasted
// showAfterMs: until then no event runs, so no key pressed meanwhile is lost to the disabled
// starter. The focus goes back where it was.
class ProgressWindow final : public WorkProgress {
public:
    ProgressWindow(QWidget* starter, const QString& title, bool stoppable, int showAfterMs = 0);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void Show(const QString& what, qint64 done = 0, qint64 total = 0) override;
    bool StopAsked() override;
    void NoLongerStoppable() override;

    QProgressDialog* Box() const { return m_box; }

    // For tests: how long each work has lasted, read instead of the machine's clock where the box
    // decides whether to show, so that a test holds the length of the work whatever the machine's
    // load; an empty function gives the clock back.
    static void SetWorkClockForTests(std::function<qint64()> lastedMs);

private:
    void letEventsRun();
    // Shows the box and disables the starter once the work has lasted showAfterMs; false before.
    bool shown();

    QPointer<QWidget> m_starter;
    QPointer<QWidget> m_focus;
    int m_showAfterMs = 0;
    bool m_shown = false;
    QElapsedTimer m_sinceStart;
    QProgressDialog* m_box = nullptr;
    bool m_stoppable = false;
    bool m_stopAsked = false;
    QElapsedTimer m_sinceEvents;
};
