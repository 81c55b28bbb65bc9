#pragma once
#include <QString>

class QWidget;

// Windows the boards open that this build of the program does not carry yet. Asking for
// one shows a short tip instead; each entry leaves this list when its window arrives.
enum class PendingWindow {
    TFspff,  // tag issue dialog (double-click on a free tag)
    TFzjxf,  // order window of a tag group (tag in use or held, occupied room)
    TFkfdj,  // room opening (free or dirty room)
};

inline const QString PendingWindowText = QStringLiteral("该功能暂未开放！");

void OpenPendingWindow(PendingWindow window, QWidget* parent);
