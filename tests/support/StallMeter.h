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

// The goal is a quarter of a second, measured on a quiet machine with QOL_STALL_LIMIT_MS=250 (and
// QOL_RESTORE_PROGRESS_LINES=1000000 for a year of business). Beside several builds and test
// suites a single file write or statement now and then takes a second or more, so the suite
// allows what still tells a window that waits for each step of its work from one that waits
// for the whole of it (seconds, even for the tests' smaller sites).
inline qint64 StallLimitFromEnvironment()
{
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("QOL_STALL_LIMIT_MS", &ok);
    return ok && limit > 0 ? limit : 2000;
}
inline const qint64 LongestStallMs = StallLimitFromEnvironment();
// A statement that empties a whole table, and the commit after it, are single steps of the
// database: the window waits for each, well below the seconds after which the desktop calls it
// not responding.
inline const qint64 LongestSingleStepStallMs = std::max<qint64>(1500, 2 * LongestStallMs);
