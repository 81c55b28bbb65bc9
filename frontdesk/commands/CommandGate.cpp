#include "CommandGate.h"
#include "dialogs/TFWxts.h"

const QList<LaterWindow>& LaterWindows()
{
    static const QList<LaterWindow> windows = [] {
        struct Entry { const char* window; const char* controls; const char* caption; };
        const Entry entries[] = {
            // hand tags and orders
            // checkout and bills
            // members and queries
            {"TFhyfk", "MenuItem4", "会员发卡"},
            {"TFhygl", "RzBitBtn15", "会员管理[F11]"},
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
