#pragma once
#include "data/Fdm.h"
#include "data/SqliteHandle.h"
#include <QApplication>
#include <QMap>
#include <QProgressDialog>
#include <QSet>
#include <QTimer>
#include <sqlite3.h>

// The progress window of long work on the screen; nothing when none is.
inline QProgressDialog* ShownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->objectName() == u"ProgressWindow" && box->isVisible())
            return box;
    return nullptr;
}
inline bool ProgressShown() { return ShownProgress() != nullptr; }

// Whether a statement of the connection is running (SQLite; never on PostgreSQL): the program's
// events run within it.
inline bool StatementRunning(TFdm& fdm)
{
    sqlite3* db = SqliteHandleOf(fdm.ADOCon());
    for (sqlite3_stmt* s = db ? sqlite3_next_stmt(db, nullptr) : nullptr; s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s)) return true;
    return false;
}

// The turns of the event loop while long work shows its progress window, counted for each stage
// shown, with the values below its end that the stage's bar showed at them: work that lets the
// program's events run between its steps is seen at many turns and values, whatever the machine's
// speed; work that waits for the whole of a stage is seen as the stage shows and no more.
class ProgressTurns {
public:
    ProgressTurns()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QProgressDialog* box = ShownProgress();
            if (!box) return;
            if (m_stages.isEmpty() || m_stages.last() != box->labelText()) m_stages << box->labelText();
            Stage& stage = m_byStage[box->labelText()];
            ++stage.turns;
            if (box->maximum() > 0 && box->value() >= 0 && box->value() < box->maximum()) stage.values.insert(box->value());
        });
        m_timer.start();
    }
    // The stages, in the order shown.
    QStringList Stages() const { return m_stages; }
    int Turns(const QString& stage) const { return m_byStage.value(stage).turns; }
    // How many values below its end the stage's bar showed at the turns.
    int BarValues(const QString& stage) const { return int(m_byStage.value(stage).values.size()); }

private:
    struct Stage {
        int turns = 0;
        QSet<int> values;
    };
    QTimer m_timer;
    QStringList m_stages;
    QMap<QString, Stage> m_byStage;
};
