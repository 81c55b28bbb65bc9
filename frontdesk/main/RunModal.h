#pragma once
#include <QApplication>
#include <utility>

// Opens a window modally with the hourglass while it is made, and frees it. The cursor comes
// back also when making the window fails.
template <typename Window, typename... Args>
void RunModal(Args&&... args)
{
    struct Hourglass {
        Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Hourglass() { if (active) QApplication::restoreOverrideCursor(); }
        void release() { QApplication::restoreOverrideCursor(); active = false; }
        bool active = true;
    } hourglass;
    Window window(std::forward<Args>(args)...);
    hourglass.release();
    window.exec();
}
