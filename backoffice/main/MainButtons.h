#pragma once
#include "login/OperatorRights.h"
#include <QList>
#include <QString>
#include <Qt>

struct BackOfficeDesk;

// One of the thirteen buttons of the back office's main window: the window it opens and the
// rights that enable it (any one of them; none listed: always enabled).
struct MainButton {
    QString Name;     // objectName of the button
    QString Caption;
    QString Window;   // class of the window it opens
    QStringList Rights;
    int Key = 0;      // the main keyboard's key that clicks it; 0 = none
    void (*Open)(const BackOfficeDesk& desk) = nullptr;  // opens the window; nullptr while it is not built

    bool EnabledFor(const OperatorRights& rights) const;
};

// The buttons in the order they stand on the window.
const QList<MainButton>& MainButtons();
// The button a key clicks (main keyboard digits, F2, F3; the numeric pad is no command);
// nullptr when the key has none.
const MainButton* ButtonForKey(int key, Qt::KeyboardModifiers modifiers);
// The button that opens the window; nullptr when none does.
const MainButton* ButtonForWindow(const QString& window);
