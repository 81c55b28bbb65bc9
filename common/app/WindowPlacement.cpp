#include "WindowPlacement.h"
#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect FitFrameWithin(const QRect& geometry, const QMargins& frame, const QRect& area, const QSize& minimum)
{
    const QRect room = area.marginsRemoved(frame);
    QSize size = geometry.size().boundedTo(room.size()).expandedTo(minimum);
    QRect placed(geometry.topLeft(), size);
    // The far edges first, then the near ones: a window too large for the area keeps its title bar.
    if (placed.right() > room.right()) placed.moveRight(room.right());
    if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
    if (placed.left() < room.left()) placed.moveLeft(room.left());
    if (placed.top() < room.top()) placed.moveTop(room.top());
    return placed;
}

namespace {
QMargins largest(const QMargins& a, const QMargins& b)
{
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

// A window of these kinds only (a widget inside a window is of none of them).
bool isPlacedWindow(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
    return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// The window a new window opens over: its parent's window, else the window the operator works in.
const QWidget* openerOf(const QWidget* window)
{
    const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (!opener || opener == window || !opener->isVisible() || opener->isMinimized()) return nullptr;
    return opener;
}

QRect screenAreaAt(const QPoint& point, const QWidget* window)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// A window is placed once its own show handling is done (a message box takes its final size
// there, a dialog centres itself), before it is mapped.
class WindowPlacementFilter : public QObject {
public:
    WindowPlacementFilter(AvailableArea area, QObject* parent) : QObject(parent), m_area(std::move(area)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched == m_showing || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!isPlacedWindow(window)) return false;
        {
            const QScopedValueRollback<const QObject*> showing(m_showing, watched);
            QCoreApplication::sendEvent(window, event);
        }
        // A place the window's code gave it, before or while it shows, is kept (made to fit); a
        // dialog's own centring does not count as one (Qt marks it so).
        place(window, window->testAttribute(Qt::WA_Moved));
        return true;
    }

private:
    void place(QWidget* window, bool putByItsCode) const
    {
        const QWidget* opener = putByItsCode ? nullptr : openerOf(window);
        const QPoint anchor = opener ? opener->geometry().center() : window->geometry().center();
        const QRect area = m_area ? m_area(window) : screenAreaAt(anchor, window);
        if (area.isEmpty()) return;
        const QRect geometry = window->geometry();
        QRect wanted = geometry;
        if (!putByItsCode) wanted.moveCenter(opener ? anchor : area.center());
        const QRect frame = window->frameGeometry();
        const QMargins known(geometry.left() - frame.left(), geometry.top() - frame.top(), frame.right() - geometry.right(),
                             frame.bottom() - geometry.bottom());
        const QMargins margins =
            window->windowFlags() & Qt::FramelessWindowHint ? known : largest(known, FrameAllowance);
        const QRect placed = FitFrameWithin(wanted, margins, area, window->minimumSize());
        if (placed == geometry) return;
        const bool sizedByItsCode = window->testAttribute(Qt::WA_Resized);
        window->setGeometry(placed);
        // Only what the program set counts as set: a window centred here is centred again when it
        // shows again, and one only moved here takes the size its layout asks for then.
        window->setAttribute(Qt::WA_Moved, putByItsCode);
        if (placed.size() == geometry.size()) window->setAttribute(Qt::WA_Resized, sizedByItsCode);
    }

    AvailableArea m_area;
    const QObject* m_showing = nullptr;
};
}  // namespace

QObject* InstallWindowPlacement(AvailableArea area)
{
    auto* filter = new WindowPlacementFilter(std::move(area), qApp);
    qApp->installEventFilter(filter);
    return filter;
}
