#pragma once
#include "app/WaitCursor.h"
#include <QColor>
#include <QSize>

class QAbstractButton;

// Panel geometry of the boards: size and the gap around each panel.
constexpr QSize TagPanelSize(55, 50);
constexpr QSize RoomPanelSize(100, 60);
constexpr int PanelGap = 2;

// Gives a filter button the colour of its state.
void PaintFilterButton(QAbstractButton* button, const QColor& colour);

// Keeps the busy cursor and hides the widget for its lifetime; both come back however the
// work ends.
class BusyBuild {
public:
    explicit BusyBuild(class QWidget* hidden);
    ~BusyBuild();
    BusyBuild(const BusyBuild&) = delete;
    BusyBuild& operator=(const BusyBuild&) = delete;

private:
    WaitCursor m_cursor;
    class QWidget* m_hidden;
    bool m_wasVisible;
};
