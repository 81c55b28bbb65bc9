/*
 * Draws one board panel and turns left-button presses into signals carrying the panel's index. The
 * setters store the new look and request a repaint only when a value really changes, which keeps
 * refreshes of a full board cheap. Painting goes from the background through the selection mark
 * and caption to the frame and, last, the optional border. Hovering swaps the sunken frame for a
 * raised one.
 */
#include "BoardPanel.h"
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int GrooveStyle = QFrame::Box | QFrame::Sunken;
constexpr int ButtonUpStyle = QFrame::Panel | QFrame::Raised;
const QRect MarkerRect(2, 2, 10, 15);
}  // namespace

BoardPanel::BoardPanel(QSize size, bool raisedMarker, QWidget* parent)
    : QFrame(parent), m_raisedMarker(raisedMarker)
{
    setFixedSize(size);
    setFrameStyle(GrooveStyle);
    setLineWidth(1);
}

void BoardPanel::SetCaption(const QString& caption)
{
    if (caption == m_caption) return;
    m_caption = caption;
    update();
}

void BoardPanel::SetColour(const QColor& colour)
{
    if (colour == m_colour) return;
    m_colour = colour;
    update();
}

void BoardPanel::SetHint(const QString& hint, bool shown)
{
    m_hint = hint;
    m_hintShown = shown;
    setToolTip(shown ? hint : QString());
}

void BoardPanel::SetSelected(bool selected)
{
    if (selected == m_selected) return;
    m_selected = selected;
    // Only the marker's corner is repainted, so whatever paintEvent draws for the selection must
    // stay inside MarkerRect.
    update(MarkerRect);
}

void BoardPanel::paintEvent(QPaintEvent* event)
{
    {
        // This painter lives in its own block because QFrame::paintEvent opens another on the same
        // widget, and only one may be active at a time.
        QPainter p(this);
        p.fillRect(rect(), m_colour);
        if (m_selected) {
            // The selection mark: a small flag where the panel's image button sits.
            const QRect r = MarkerRect.adjusted(0, 0, -1, -1);
            // The shrunk rectangle is 9 by 14; its one-pixel outline reaches one further right and
            // down, filling exactly the 10 by 15 marker area.
            p.setPen(m_raisedMarker ? Qt::black : Qt::darkGray);
            p.setBrush(Qt::white);
            p.drawRect(r);
            p.setBrush(Qt::red);
            p.drawPolygon(QPolygon({QPoint(r.left() + 2, r.top() + 2), QPoint(r.right() - 1, r.top() + 5),
                                    QPoint(r.left() + 2, r.top() + 8)}));
        }
        // Dark backgrounds get white text: pure red has a lightness of about 127, so its caption
        // stays black.
        p.setPen(m_colour.lightness() < 110 ? Qt::white : Qt::black);
        QString text = m_caption;
        text.replace(u'\r', u'\n');
        p.drawText(contentsRect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    QFrame::paintEvent(event);
    if (m_border.isValid()) {
        QPainter p(this);
        p.setPen(m_border);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void BoardPanel::enterEvent(QEnterEvent* event)
{
    setFrameStyle(ButtonUpStyle);
    QFrame::enterEvent(event);
}

void BoardPanel::leaveEvent(QEvent* event)
{
    setFrameStyle(GrooveStyle);
    QFrame::leaveEvent(event);
}

void BoardPanel::mousePressEvent(QMouseEvent* event)
{
    // Qt delivers a press before the double-click event, so Clicked has already been emitted when
    // DoubleClicked follows.
    if (event->button() == Qt::LeftButton) emit Clicked(m_index);
    QFrame::mousePressEvent(event);
}

void BoardPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) emit DoubleClicked(m_index);
    QFrame::mouseDoubleClickEvent(event);
}
