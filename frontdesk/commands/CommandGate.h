#pragma once
#include <QList>
#include <QString>
#include <QStringView>

class QWidget;

inline constexpr QStringView NotOpenText = u"该功能暂未开放！";

// A window of the main window's commands that this build does not have yet.
struct LaterWindow {
    QString window;    // class name of the window
    QString controls;  // the main-window controls or gestures that open it
    QString caption;   // what the cashier sees
};

// Every window the main window opens that is not built yet, in one list. When a window
// arrives, its entry goes and the command calls the window instead.
const QList<LaterWindow>& LaterWindows();
bool IsLaterWindow(const QString& window);

// For a window that is not built yet: shows the tip "该功能暂未开放！" and returns true. For
// any other window: false, nothing shown (the caller opens it).
bool TellIfNotOpen(const QString& window, QWidget* parent = nullptr);
