#include "ProgressWindow.h"
#include <QApplication>
#include <algorithm>
#include <QProgressDialog>
#include <QPushButton>

namespace {
// Events run at least this often while work goes on: well inside what a person sees as a pause.
constexpr qint64 EventsEveryMs = 30;
// A total past int's range is shown in proportion.
constexpr int Steps = 1000;
}  // namespace

ProgressWindow::ProgressWindow(QWidget* starter, const QString& title, bool stoppable, int showAfterMs)
    : m_starter(starter), m_focus(starter ? starter->window()->focusWidget() : nullptr), m_showAfterMs(showAfterMs), m_stoppable(stoppable)
{
    m_sinceStart.start();
    m_box = new QProgressDialog(starter ? starter->window() : nullptr);
    m_box->setObjectName(QStringLiteral("ProgressWindow"));
    m_box->setWindowTitle(title);
    m_box->setWindowModality(Qt::NonModal);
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
    if (m_sinceStart.elapsed() < m_showAfterMs) return false;
    m_shown = true;
    if (m_starter) m_starter->setEnabled(false);
    // A box over the starter's own window was disabled with it.
    m_box->setEnabled(true);
    m_box->show();
    letEventsRun();
    return true;
}

void ProgressWindow::Show(const QString& what, qint64 done, qint64 total)
{
    if (!m_stopAsked) m_box->setLabelText(what);
    // A value set shows the box at once.
    if (!shown()) return;
    if (total > 0) {
        m_box->setRange(0, Steps);
        m_box->setValue(int(std::clamp<qint64>(done * Steps / total, 0, Steps)));
    } else {
        m_box->setRange(0, 0);
    }
    // Esc closes the box; the work goes on and shows it again.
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
    QApplication::processEvents(QEventLoop::AllEvents);
    m_sinceEvents.start();
}
