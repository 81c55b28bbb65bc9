#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

// The progress window of long work on the screen; nothing when none is.
inline QProgressDialog* ShownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->objectName() == u"ProgressWindow" && box->isVisible())
            return box;
    return nullptr;
}
inline bool ProgressShown() { return ShownProgress() != nullptr; }

// The event loop's longest wait, while long work shows its progress, between two turns of a
// timer that asks for one every 5 ms (the questions before and the windows after are not the
// work's).
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 waited = m_since.restart();
            QProgressDialog* box = ShownProgress();
            // A wait is the work's when its progress was shown at its start (the work may end
            // within it, taking the window with it) or at its end; its stage is that shown first.
            const std::optional<QString> before = std::exchange(m_showing, box ? std::optional(box->labelText()) : std::nullopt);
            if (!box && !before) return;
            const QString stage = before ? *before : box->labelText();
            m_byStage[stage] = std::max(m_byStage.value(stage), waited);
            if (waited <= m_longest) return;
            m_longest = waited;
            m_longestAt = stage;
        });
        m_since.start();
        m_timer.start();
    }
    qint64 LongestMs() const { return m_longest; }
    // What the progress window showed when the longest wait began.
    QString LongestAt() const { return m_longestAt; }
    // The longest wait of each stage shown.
    QMap<QString, qint64> ByStage() const { return m_byStage; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    QString m_longestAt;
    QMap<QString, qint64> m_byStage;
    std::optional<QString> m_showing;
};

// The goal is a quarter of a second; on a machine running several builds and test suites at
// once a single file write (a new scratch file's journal, a page copy step) takes longer now
// and then, so the tests allow twice that.
constexpr qint64 LongestStallMs = 500;
