#pragma once
#include <functional>

class QDialog;
class QPushButton;
class QWidget;

// The two buttons of one page of the two-page line dialogs (数量 / 技师).
struct LinePageButtons {
    QPushButton* confirm;  // 确认[F2]: the page's confirm
    QPushButton* cancel;   // 取消[Esc]: closes the dialog
};

// Makes the page's buttons, named for the tests and never the default button, and connects them.
LinePageButtons MakeLinePageButtons(QDialog* dialog, QWidget* page, const char* confirmName, const char* cancelName,
                                    std::function<void()> confirm);
