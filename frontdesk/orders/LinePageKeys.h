#pragma once
#include <functional>

class EntryKeys;
class QCheckBox;
class QStackedWidget;
class QWidget;

// The form keys of the two-page line dialogs (数量 / 技师), wherever the focus is: F2 confirms
// the page shown; on the technician page ← toggles 点钟 and → toggles 加班, also in an edit box
// (on the quantity page the arrows reach the box).
void OnLinePageKeys(EntryKeys& keys, QStackedWidget* pages, QWidget* technicianPage, QCheckBox* requested,
                    QCheckBox* overtime, std::function<void(bool technician)> confirm);
