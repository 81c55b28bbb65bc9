#include "ProgressWindow.h"
#include "data/EventsWithinWork.h"
#include <QApplication>
#include <QCloseEvent>
#include <algorithm>
#include <QProgressDialog>
#include <QPushButton>

namespace {
// Events run at least this often while work goes on: well inside what a person sees as a pause.
constexpr qint64 EventsEveryMs = 30;
// A total past int's range is shown in proportion.
constexpr int Steps = 1000;

std::function<qint64()>& workClockForTests()
{
    static std::function<qint64()> clock;
    return clock;
}

// The box stays up until the work ends: it is what blocks the program's other windows. Esc and
// closing it press 取消 while stopping is safe, and do nothing otherwise.
class StayingBox final : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    void reject() override { pressCancel(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        pressCancel();
    }

private:
    void pressCancel()
    {
        auto* cancel = findChild<QPushButton*>(QStringLiteral("ProgressCancel"));
        if (cancel && cancel->isVisible()) cancel->click();
    }
};
}  // namespace

ProgressWindow::ProgressWindow(QWidget* starter, const QString& title, bool stoppable, int showAfterMs)
    : m_starter(starter), m_focus(starter ? starter->window()->focusWidget() : nullptr), m_showAfterMs(showAfterMs), m_stoppable(stoppable)
{
    m_sinceStart.start();
    m_box = new StayingBox(starter ? starter->window() : nullptr);
    m_box->setObjectName(QStringLiteral("ProgressWindow"));
    m_box->setWindowTitle(title);
    // Every window of the program, not only the starter: a change any of them started would run
    // inside the work (the data module refuses it as well).
    m_box->setWindowModality(Qt::ApplicationModal);
    m_box->setAutoClose(false);
    m_box->setAutoReset(false);
    m_box->setMinimumDuration(0);
    m_box->setMinimumWidth(420);
    m_box->setRange(0, 0);
    m_box->setLabelText(title);
    auto* cancel = new QPushButton(QStringLiteral("取消"), m_box);
    cancel->setObjectName(QStringLiteral("ProgressCancel"));
    m_box->setCancelButton(cancel);
    cancel->setVisible(stoppable);
    QObject::connect(m_box, &QProgressDialog::canceled, m_box, [this] {
        // 取消 asks the work to stop; the box, which the dialog's own answer hid, stays until the
        // work has stopped.
        m_box->show();
        if (m_stoppable) {
            m_stopAsked = true;
            m_box->setLabelText(QStringLiteral("正在取消，请稍候……"));
        }
    });
    shown();
}

ProgressWindow::~ProgressWindow()
{
    if (m_starter) m_starter->setEnabled(true);
    delete m_box;
    // The box took the activation with it.
    if (m_shown && m_focus) {
        m_focus->activateWindow();
        m_focus->setFocus();
    }
}

bool ProgressWindow::shown()
{
    if (m_shown) return true;
    const auto& heldClock = workClockForTests();
    if ((heldClock ? heldClock() : m_sinceStart.elapsed()) < m_showAfterMs) return false;
    m_shown = true;
    if (m_starter) m_starter->setEnabled(false);
    // A box over the starter's own window was disabled with it.
    m_box->setEnabled(true);
    m_box->show();
    letEventsRun();
    return true;
}

void ProgressWindow::SetWorkClockForTests(std::function<qint64()> lastedMs)
{
    workClockForTests() = std::move(lastedMs);
}

void ProgressWindow::Show(const QString& what, qint64 done, qint64 total)
{
    if (!m_stopAsked) m_box->setLabelText(what);
    // A value set shows the box at once.
    if (!shown()) return;
    {
        // A modal box's value lets the events run itself.
        EventsWithinWork stretch;
        if (total > 0) {
            m_box->setRange(0, Steps);
            m_box->setValue(int(std::clamp<qint64>(done * Steps / total, 0, Steps)));
        } else {
            m_box->setRange(0, 0);
        }
    }
    if (!m_box->isVisible()) m_box->show();
    letEventsRun();
}

bool ProgressWindow::StopAsked()
{
    if (shown() && m_sinceEvents.elapsed() >= EventsEveryMs) letEventsRun();
    return m_stoppable && m_stopAsked;
}

void ProgressWindow::NoLongerStoppable()
{
    m_stoppable = false;
    m_stopAsked = false;
    if (QAbstractButton* cancel = m_box->findChild<QPushButton*>(QStringLiteral("ProgressCancel"))) cancel->setVisible(false);
    if (shown()) letEventsRun();
}

void ProgressWindow::letEventsRun()
{
    EventsWithinWork stretch;
    QApplication::processEvents(QEventLoop::AllEvents);
    m_sinceEvents.start();
}
