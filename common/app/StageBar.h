#pragma once
#include "WorkProgress.h"
#include <algorithm>

// One stage of long work and how far it is, shown at once (nothing done yet) and then as the
// work grows, only when the bar would move (a thousandth of the total) or the work is done: a
// window lets its events run at each showing. done never goes back.
class StageBar {
public:
    StageBar(WorkProgress& progress, QString what, qint64 total) : m_progress(progress), m_what(std::move(what)), m_total(total)
    {
        m_progress.Show(m_what, 0, m_total);
    }
    void Done(qint64 done)
    {
        done = std::clamp<qint64>(done, m_shown, m_total);
        if (done == m_shown || (done < m_total && (done - m_shown) * 1000 < m_total)) return;
        m_shown = done;
        m_progress.Show(m_what, done, m_total);
    }
    void Finished() { Done(m_total); }
    qint64 Total() const { return m_total; }

private:
    WorkProgress& m_progress;
    QString m_what;
    qint64 m_total;
    qint64 m_shown = 0;
};
