/*
 * Shows the heartbeat warnings in a small frame that blinks while visible and can be dragged by
 * its label. ShowCheck sets the text and shows or hides the panel; the show and hide events start
 * and stop the blink timer. The event filter on the label moves the panel and, when the drag ends,
 * writes its place to the ini, where the next ShowCheck reads it back. The label's menu goes
 * through AskToStopWatching to the watcher.
 */
#include "WarningPanel.h"
#include "dialogs/AskOrTell.h"
#include "HeartbeatWatcher.h"
#include "data/Fdm.h"
#include "data/SystemIni.h"
#include "dialogs/TFWxts.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

WarningPanel::WarningPanel(SystemIni& ini, HeartbeatWatcher& watcher, QWidget* parent)
    : QFrame(parent), m_ini(ini), m_watcher(watcher)
{
    setObjectName(QStringLiteral("pantip"));
    setFixedSize(444, 21);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);

    labtip = new QLabel(WarningPrefix.toString(), this);
    labtip->setObjectName(QStringLiteral("labtip"));
    labtip->setCursor(Qt::SizeAllCursor);
    labtip->setContextMenuPolicy(Qt::CustomContextMenu);
    // The mouse events go to the label, so the drag is caught here and not in the panel's own
    // handlers.
    labtip->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(labtip);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    N17 = PopupMenu3->addAction(QStringLiteral("计费监控退出不需要警告"));
    N17->setObjectName(QStringLiteral("N17"));
    N28 = PopupMenu3->addAction(QStringLiteral("点单机监控退出不需要警告"));
    N28->setObjectName(QStringLiteral("N28"));
    connect(N17, &QAction::triggered, this, [this] { AskToStopWatching(BillingMonitorCode.toString()); });
    connect(N28, &QAction::triggered, this, [this] { AskToStopWatching(OrderingMonitorCode.toString()); });
    connect(labtip, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(labtip->mapToGlobal(at)); });

    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setInterval(500);
    connect(m_blinkTimer, &QTimer::timeout, this, &WarningPanel::blink);
    applyBlink();
    hide();
}

void WarningPanel::ShowCheck(const HeartbeatCheck& check)
{
    if (!check.ok) return;
    labtip->setText(check.LabelText());
    if (!check.ShowPanel()) {
        hide();
        return;
    }
    // Not while the operator drags it: the position is written when the drag ends.
    if (!m_dragging) PlaceAtStoredPosition();
    show();
    raise();
}

QPoint WarningPanel::StoredPosition() const
{
    constexpr int None = -1;
    const int left = m_ini.readInt(QStringLiteral("GXleft"), None);
    const int top = m_ini.readInt(QStringLiteral("GXtop"), None);
    // One value alone is not enough: without both, FreeSpot or the defaults decide.
    if (left != None && top != None) return {left, top};
    return FreeSpot ? FreeSpot() : QPoint(DefaultLeft, DefaultTop);
}

void WarningPanel::StorePosition()
{
    m_ini.writeInt(QStringLiteral("GXtop"), y());
    m_ini.writeInt(QStringLiteral("GXleft"), x());
    m_ini.flush();
}

void WarningPanel::PlaceAtStoredPosition()
{
    move(StoredPosition());
}

void WarningPanel::AskToStopWatching(const QString& code)
{
    if (!AskOrTell(HeartbeatWatcher::SwitchOffQuestion(code), 1)) return;
    QString error;
    if (!m_watcher.StopWatching(code, &error)) TFWxts::ShowTip(QStringLiteral("设置失败：") + error, this);
}

bool WarningPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != labtip) return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons pass through, so a right click still reaches the context menu.
        if (mouse->button() != Qt::LeftButton) break;
        m_dragging = true;
        // pos() is in the parent's coordinates and the mouse in the screen's, so the offset also
        // holds the parent's origin. With the panel at (320, 210) and a press at (430, 320) it is
        // (110, 110); a move to (440, 320) then gives (330, 210).
        m_grabOffset = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging) break;
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_grabOffset);
        return true;
    case QEvent::MouseButtonRelease:
        // Releasing another button during a drag neither ends it nor stores a position.
        if (!m_dragging || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        m_dragging = false;
        StorePosition();
        return true;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void WarningPanel::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    m_blinkTimer->start();
}

void WarningPanel::hideEvent(QHideEvent* event)
{
    m_blinkTimer->stop();
    // A hide in the dark half of the blink would otherwise leave the text unseen at the next show
    // until the timer fires.
    m_blinkShown = true;
    applyBlink();
    QFrame::hideEvent(event);
}

void WarningPanel::blink()
{
    m_blinkShown = !m_blinkShown;
    applyBlink();
}

void WarningPanel::applyBlink()
{
    QPalette p = labtip->palette();
    // The off phase paints the text in the background colour instead of hiding the label, which
    // stays there for drag and menu.
    p.setColor(QPalette::WindowText, m_blinkShown ? QColor(Qt::red) : palette().color(QPalette::Window));
    labtip->setPalette(p);
}
