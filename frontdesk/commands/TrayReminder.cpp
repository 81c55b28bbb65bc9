/*
 * Turns the outcome of each reminder check into tray output: Apply leads to Raise or Clear, and
 * the flag these two set decides whether Blink moves the image on. The icon is made once in the
 * constructor; without a tray it stays null, while the flag, image index and balloon count still
 * change.
 */
#include "TrayReminder.h"
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {
QIcon bell(const QColor& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(4, 4, 24, 24);
    return QIcon(pixmap);
}
}  // namespace

TrayReminder::TrayReminder(QObject* parent) : QObject(parent)
{
    m_images = {bell(QColor(255, 140, 0)), bell(QColor(220, 20, 60)), bell(QColor(255, 215, 0))};
    if (!TrayAvailable()) return;
    m_icon = new QSystemTrayIcon(m_images.front(), this);
    m_icon->setObjectName(QStringLiteral("RzTrayIcon1"));
    m_icon->setToolTip(TrayHintText.toString());
}

bool TrayReminder::TrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayReminder::Apply(bool due)
{
    if (due) Raise();
    else Clear();
}

void TrayReminder::Raise()
{
    // Raised anew on every tick while a reminder is due.
    m_raised = true;
    // Counts each raise, also where no tray or no message support lets a balloon appear.
    ++m_balloons;
    if (!m_icon) return;
    m_icon->show();
    if (QSystemTrayIcon::supportsMessages())
        m_icon->showMessage(ReminderTitle.toString(), ReminderText.toString(), QSystemTrayIcon::Information,
                            BalloonMilliseconds);
}

void TrayReminder::Clear()
{
    m_raised = false;
    m_blink.Reset();
    if (!m_icon) return;
    m_icon->setIcon(m_images.front());
    m_icon->hide();
}

void TrayReminder::Blink()
{
    if (!m_raised) return;
    const int index = m_blink.Next();
    // The first blink after a Clear shows image 1, as image 0 is already on the icon.
    if (m_icon) m_icon->setIcon(m_images.at(index));
}
