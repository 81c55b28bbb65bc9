#pragma once
#include "app/WaitCursor.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QApplication>
#include <QPointer>
#include <functional>
#include <type_traits>
#include <utility>

// Opens a window modally with the hourglass while it is made, and frees it. The cursor comes
// back also when making the window fails; a database error on the way is shown to the
// operator and the main window goes on. Hands back what answer reads from the closed window,
// or a default value when the window could not be made.
//
// Once it closed, the keyboard goes back to the window the operator came from: the windows it
// opened in turn (a question, a tip, the checkout over the order window) may leave no window
// active, and then Esc and typed keys go nowhere until a click.
template <typename Window, typename Answer, typename... Args>
auto RunModalFor(Answer answer, Args&&... args)
{
    using Result = std::invoke_result_t<Answer, Window&>;
    const QPointer<QWidget> opener = QApplication::activeWindow();
    const auto giveBackTheKeyboard = [&opener] {
        if (opener && opener->isVisible()) opener->activateWindow();
    };
    try {
        WaitCursor hourglass;
        Window window(std::forward<Args>(args)...);
        hourglass.release();
        window.exec();
        giveBackTheKeyboard();
        return Result(std::invoke(answer, window));
    } catch (const DbError& e) {
        TFWxts::ShowTip(e.message(), QApplication::activeWindow());
    }
    giveBackTheKeyboard();
    return Result();
}

template <typename Window, typename... Args>
void RunModal(Args&&... args)
{
    RunModalFor<Window>([](Window&) { return 0; }, std::forward<Args>(args)...);
}
