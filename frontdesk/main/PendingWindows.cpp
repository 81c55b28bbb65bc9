/*
 * Answers a request for any listed window with one tip.
 */
#include "PendingWindows.h"
#include "dialogs/TFWxts.h"

void OpenPendingWindow(PendingWindow, QWidget* parent)
{
    TFWxts::ShowTip(PendingWindowText, parent);
}
