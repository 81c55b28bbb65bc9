#pragma once
#include <functional>

class TFdm;
struct LoginState;

// What the take-out windows use of the main window. A service left empty is skipped.
struct TakeoutDesk {
    TFdm& fdm;
    LoginState& login;
    std::function<void()> openCashDrawer;
};
