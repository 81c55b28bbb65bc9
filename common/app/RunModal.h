#pragma once
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QApplication>
#include <functional>
#include <type_traits>
#include <utility>

// Opens a window modally with the hourglass while it is made, and frees it. The cursor comes
// back also when making the window fails; a database error on the way is shown to the
// operator and the main window goes on. Hands back what answer reads from the closed window,
// or a default value when the window could not be made.
template <typename Window, typename Answer, typename... Args>
auto RunModalFor(Answer answer, Args&&... args)
{
    using Result = std::invoke_result_t<Answer, Window&>;
    try {
        WaitCursor hourglass;
        Window window(std::forward<Args>(args)...);
        hourglass.release();
        window.exec();
        return Result(std::invoke(answer, window));
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), QApplication::activeWindow());
    }
    return Result();
}

template <typename Window, typename... Args>
void RunModal(Args&&... args)
{
    RunModalFor<Window>([](Window&) { return 0; }, std::forward<Args>(args)...);
}
