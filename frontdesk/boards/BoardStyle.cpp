/*
 * Colours filter buttons with readable text and hides a widget while it is being rebuilt.
 */
#include "BoardStyle.h"
#include <QAbstractButton>

void PaintFilterButton(QAbstractButton* button, const QColor& colour)
{
    const QColor text = colour.lightness() < 110 ? Qt::white : Qt::black;
    button->setStyleSheet(QStringLiteral("QAbstractButton { background-color: %1; color: %2; }")
                              .arg(colour.name(), text.name()));
}

// isHidden tests the widget's own flag, so one whose parent is not shown yet still comes back
// afterwards.
BusyBuild::BusyBuild(QWidget* hidden) : m_hidden(hidden), m_wasVisible(!hidden->isHidden())
{
    if (m_wasVisible) m_hidden->hide();
}

BusyBuild::~BusyBuild()
{
    if (m_wasVisible) m_hidden->show();
}
