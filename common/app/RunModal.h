#pragma once
#include "app/WaitCursor.h"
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
    try {
        WaitCursor hourglass;
        Window window(std::forward<Args>(args)...);
        hourglass.release();
        window.exec();
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), QApplication::activeWindow());
    }
}
