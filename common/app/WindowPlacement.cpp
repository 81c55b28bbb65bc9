#include "WindowPlacement.h"
#include <QApplication>
#include <QEvent>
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

bool isPlacedWindow(const QWidget* widget)
{
    if (!widget->isWindow()) return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
    return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QRect screenArea(const QWidget* window)
{
    QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen) screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// A window is placed when it is about to show: after its opener centred it, before it is mapped.
class WindowPlacementFilter : public QObject {
public:
    WindowPlacementFilter(AvailableArea area, QObject* parent) : QObject(parent), m_area(std::move(area)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!isPlacedWindow(window)) return false;
        const QRect area = m_area ? m_area(window) : screenArea(window);
        if (area.isEmpty()) return false;
        const QRect geometry = window->geometry();
        const QRect frame = window->frameGeometry();
        const QMargins known(geometry.left() - frame.left(), geometry.top() - frame.top(), frame.right() - geometry.right(),
                             frame.bottom() - geometry.bottom());
        const QMargins margins =
            window->windowFlags() & Qt::FramelessWindowHint ? known : largest(known, FrameAllowance);
        const QRect placed = FitFrameWithin(geometry, margins, area, window->minimumSize());
        if (placed != geometry) window->setGeometry(placed);
        return false;
    }

private:
    AvailableArea m_area;
};
}  // namespace

QObject* InstallWindowPlacement(AvailableArea area)
{
    auto* filter = new WindowPlacementFilter(std::move(area), qApp);
    qApp->installEventFilter(filter);
    return filter;
}
