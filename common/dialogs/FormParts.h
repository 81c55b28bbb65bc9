#pragma once
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// A form's widget given its objectName, for the tests.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
// A form's push button, named for the tests; never the dialog's default button, so Enter
// stays with the form's own key chain.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
// The same button that never takes the focus either: the window's keys stay with its boxes.
QPushButton* MakeUnfocusedButton(QWidget* parent, const char* name, const QString& caption);
// A form's named edit box.
QLineEdit* MakeEdit(QWidget* parent, const char* name);
// A form's named label.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption = QString());
// The window opens across the whole width of its screen (its frame left room), as high as its
// layout asks, or height when given, within the screen: a wide list gets the room for its columns.
void SpanScreenWidth(QWidget* window, int height = 0);
// The buttons side by side, sharing the whole width of the row.
QHBoxLayout* PlainButtonRow(const QList<QPushButton*>& buttons);
// Enter (either key) in the widget runs the action instead of the widget's own handling: the
// key press goes nowhere else, so one press never both opens a question and answers it.
void OnEnter(QWidget* widget, std::function<void()> action);
// The focus moved by a key, as Tab moves it: a box's text is selected (typing replaces it), also
// when the box had the focus already (a box the window has just filled again), and the style
// draws the focus frame, on a combo box too.
void FocusByKey(QWidget* widget);
// Selects the whole text of a line edit, a number box or an editable combo box; nothing otherwise
// (a date or time box keeps selecting one of its parts).
void SelectBoxText(QWidget* widget);
// Enter in each widget of the chain but the last moves the focus (FocusByKey) to the next enabled one.
void EnterChain(const QList<QWidget*>& chain);
