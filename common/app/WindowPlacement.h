#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>

class QObject;
class QWidget;

// What a window's frame takes at least: borders and the title bar. The window system tells the
// real frame only once the window is shown, so a window about to open is placed with this one.
inline constexpr QMargins FrameAllowance(8, 32, 8, 8);

// The window's client geometry placed so that the window with its frame lies inside the area:
// moved as little as needed, shrunk (not below its minimum size) when it is larger than the area.
// A window that cannot fit even at its minimum size keeps its title bar at the area's top left.
QRect FitFrameWithin(const QRect& geometry, const QMargins& frame, const QRect& area, const QSize& minimum);

// The area a window may use: by default its screen's available geometry (the panels left out).
using AvailableArea = std::function<QRect(const QWidget* window)>;

// Every window of the program that opens (dialogs, message boxes, query windows; not the
// maximised or full-screen ones, menus and tooltips) opens inside the available area with its
// frame. One its code did not place opens centred over its opener (its parent's window, else the
// active window; the screen's middle when it has none); one its code placed keeps that place.
// Either is then moved only as far as it must be to lie inside. Call once after the application
// is made; the answer is the filter, owned by the application (deleting it ends the rule).
QObject* InstallWindowPlacement(AvailableArea area = {});
