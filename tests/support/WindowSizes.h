#pragma once
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

// Every window of the programs must fit a 1024x768 screen with its frame.
constexpr QSize TillScreen(1024, 768);
// What a window's frame takes on such a screen: the borders and the title bar.
constexpr QSize WindowFrame(16, 40);

// What the window needs on the screen (its frame left out): its explicit size, else at least what
// its layout needs; empty when it fits the till's screen with its frame, else what does not fit.
QString WindowSizeProblem(QWidget* window);

// The window classes declared in the code folders given (e.g. "frontdesk"): every class derived,
// directly or through other classes of the programs, from QDialog or QMainWindow.
QStringList WindowClassesIn(const QStringList& folders);

// One window class and how to make it for a look at its size.
struct WindowMaker {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};
// Checks the makers against the window classes of the folders (every class named, none twice,
// the bases that are never opened alone excepted), each made window's size and that each of its
// text boxes is bound to the column it writes (UnboundTextBoxes).
void CheckWindowSizes(const QStringList& folders, const QList<WindowMaker>& makers, const QStringList& bases);

// The window's editable one-line text boxes that LimitToColumn bound to no column ("Class/name"):
// password boxes, boxes with a number validator, boxes that say they write no column
// (MarkWritesNoColumn: a report's keyword box) and those of TextBoxesWritingNoColumn left out.
QStringList UnboundTextBoxes(QWidget* window, const QString& windowName);
