/*
 * Keeps a table of windows whose commands are not offered yet and answers a request for one with a
 * tip. TellIfNotOpen looks the name up through IsLaterWindow, which scans the list that
 * LaterWindows builds. A name outside the table gets no tip and false, so the caller can go on
 * with the command.
 */
#include "CommandGate.h"
#include "dialogs/TFWxts.h"

const QList<LaterWindow>& LaterWindows()
{
    // Filled on the first call and kept from then on, so the returned reference stays valid
    // between calls.
    static const QList<LaterWindow> windows = [] {
        struct Entry { const char* window; const char* controls; const char* caption; };
        const Entry entries[] = {
            // hand tags and orders
            // checkout and bills
            {"RoomCheckout", "RzBitBtn32", "客房结账[*]"},
            // members and queries
            {"TFqtxfcx", "RzBitBtn8", "消费查询[F8]"},
            // guest rooms
            {"TFghkf", "RzBitBtn29", "更换房间[/]"},
            {"TFyfkgl", "RzBitBtn40", "押金管理"},
            {"TFfjyd", "RzBitBtn41", "预订管理"},
            {"TFkfkfls", "RzBitBtn36", "开房历史记录"},
            // room commands that act by themselves, without a window of their own
            {"RoomBuyOut", "RzBitBtn28", "客房买断[~ ]"},
            {"RoomCheckOut", "RzBitBtn31", "客房退房[.]"},
        };
        QList<LaterWindow> list;
        for (const Entry& e : entries)
            list.append({QString::fromUtf8(e.window), QString::fromUtf8(e.controls), QString::fromUtf8(e.caption)});
        return list;
    }();
    return windows;
}

bool IsLaterWindow(const QString& window)
{
    // The comparison is case-sensitive, which keeps RoomCheckout and RoomCheckOut apart as two
    // entries.
    for (const LaterWindow& w : LaterWindows())
        if (w.window == window) return true;
    return false;
}

bool TellIfNotOpen(const QString& window, QWidget* parent)
{
    if (!IsLaterWindow(window)) return false;
    TFWxts::ShowTip(NotOpenText.toString(), parent);
    return true;
}
