#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

class TFdm;
struct LoginState;

// What the tag dialogs use of the main window: the data module, the login state (operator,
// area, the handed-over tags) and the board and message services. A service left
// empty is skipped.
struct TagDesk {
    TFdm& fdm;
    LoginState& login;
    std::function<void(const QString& codes)> refreshTags;
    std::function<bool(const QString& codes)> sendTagsChanged;
    std::function<void()> rebuildTagBoard;  // the board of the current kind, all states
    std::function<void(const QString& tag)> openOrderWindow;

    // Refreshes the board's panels of the codes and tells the other stations; a failure of
    // either is left alone, the change stands.
    void announce(const QString& codes) const
    {
        if (refreshTags) refreshTags(codes);
        if (sendTagsChanged && !sendTagsChanged(codes)) qWarning("station messages: not sent for %s", qPrintable(codes));
    }
};
