#pragma once
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QApplication>
#include <utility>

// Opens a window modally with the hourglass while it is made, and frees it. The cursor comes
// back also when making the window fails; a database error on the way is shown to the
// operator and the main window goes on.
template <typename Window, typename... Args>
void RunModal(Args&&... args)
{
    struct Hourglass {
        Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Hourglass() { if (active) QApplication::restoreOverrideCursor(); }
        void release() { QApplication::restoreOverrideCursor(); active = false; }
        bool active = true;
    };
    try {
        Hourglass hourglass;
        Window window(std::forward<Args>(args)...);
        hourglass.release();
        window.exec();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), QApplication::activeWindow());
    }
}
