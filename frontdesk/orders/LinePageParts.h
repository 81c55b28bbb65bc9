#pragma once
#include <functional>

class QCheckBox;
class QDialog;
class QPushButton;

// The parts every two-page line dialog (数量 / 技师) has, named for the tests.

// The two buttons of one page, never the default button; the page's layout takes them.
struct LinePageButtons {
    QPushButton* confirm;  // 确认[F2]: the page's confirm
    QPushButton* cancel;   // 取消[Esc]: closes the dialog
};
LinePageButtons MakeLinePageButtons(QDialog* dialog, const char* confirmName, const char* cancelName,
                                    std::function<void()> confirm);

// The technician page's 点钟 (RzCheckBox1) and 加班 (RzCheckBox2) boxes; its layout takes them.
struct TechnicianFlags {
    QCheckBox* requested;
    QCheckBox* overtime;
};
TechnicianFlags MakeTechnicianFlags();
