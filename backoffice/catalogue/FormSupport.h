#pragma once
#include "settings/ShowResult.h"
#include "dialogs/FormParts.h"
#include <QList>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces the catalogue windows share (buttons and edits: dialogs/FormParts.h; a result shown: settings/ShowResult.h).
QCheckBox* NamedBox(QWidget* parent, const QString& objectName, const QString& caption);
QHBoxLayout* ButtonRow(const QList<QPushButton*>& buttons);
// Fields for numbers take digits and "." only.
void NumbersOnly(QLineEdit* edit);

// The Yes/No question "系统提示".
bool Ask(const QString& question);

#include "data/DbError.h"
#include "dialogs/TFWxts.h"
#include <type_traits>
// A handler that shows a database error in the tip box instead of letting it reach the loop.
template <typename Handler>
auto Guard(QWidget* form, Handler handler)
{
    return [form, handler](auto&&... args) {
        try {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>) handler(args...);
            else handler();
        } catch (const DbError& e) {
            TFWxts::ShowTip(e.message(), form);
        }
    };
}
