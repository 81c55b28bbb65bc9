#pragma once
#include "BackupResult.h"
#include "app/WorkProgress.h"
#include "login/LoginState.h"
#include <QString>
#include <functional>

class QWidget;
class TFdm;
class WristbandLibrary;

// What the back office's windows use of the main window: the data module, the login state
// (operator, rights, station, the kind and the address one window hands to the next), the
// log writer and the window they open over. The backup and the wristband reader
// are asked for when used, so a window always reaches the main window's current ones.
struct BackOfficeDesk {
    TFdm& fdm;
    LoginState& login;
    // One xtrz row for the operator at the server's time. Throws DbError.
    std::function<void(const QString& text, const QString& category)> writeLog;
    QWidget* parent = nullptr;
    std::function<BackupResult(WorkProgress&)> backup;
    std::function<QString()> backupFailure;  // why the last backup failed (empty when it did not)
    std::function<WristbandLibrary&()> wristband;
    // Tells every station the site was restored (a station message); false when it could not be sent.
    std::function<bool()> tellSiteRestored;
};
