/*
 * Holds the table of main-window buttons and the lookups over it. Each row ties a button to its
 * window name, rights, shortcut key and the function that opens the window. TFmain builds its
 * buttons from this list, enables them by EnabledFor and turns key presses and clicks into a row
 * through the two lookups. Both lookups take the first match, so a key or window name used in two
 * rows would reach the earlier one only.
 */
#include "MainButtons.h"
#include "app/RunModal.h"
#include "catalogue/CatalogueWindows.h"
#include "discounts/TFhydj.h"
#include "members/BackOfficeMembers.h"
#include "operators/TFczysz.h"
#include "parameters/TFxtcssz.h"
#include "remarks/TFxtsmsz.h"
#include "reports/ReportButtons.h"
#include "rooms/TFkfsz.h"
#include "settings/BackOfficeDesk.h"
#include "settings/SettingsResult.h"
#include "dialogs/TFWxts.h"
#include "staff/TFygzl.h"
#include "stations/TFsydsz.h"
#include "tags/TFspsz.h"

// A settings window made as Window(desk, parent), modal over the main window.
template <typename Window>
void OpenModal(const BackOfficeDesk& desk)
{
    RunModal<Window>(desk, desk.parent);
}

namespace {
// 系统维护 shows the tabs of the operator's rights (xtcssz, xtcsh); with neither there is nothing
// to show, and he is told so.
void OpenMaintenance(const BackOfficeDesk& desk)
{
    // The button is enabled by xtwh, a different right, so an operator can get this far holding
    // neither of these two.
    if (!desk.login.OperatorRights.xtcssz && !desk.login.OperatorRights.xtcsh)
        return TFWxts::ShowTip(NoRightText, desk.parent);
    OpenModal<TFxtcssz>(desk);
}
}  // namespace

bool MainButton::EnabledFor(const OperatorRights& rights) const
{
    // Tested before the loop, which would answer false for an empty list. With "xmsz xmflsz"
    // either right is enough.
    if (Rights.isEmpty()) return true;
    for (const QString& right : Rights)
        if (rights.Has(right)) return true;
    return false;
}

const QList<MainButton>& MainButtons()
{
    // Built once, on the first call, and not changed afterwards, so the pointers the lookups
    // return stay valid while the program runs.
    static const QList<MainButton> buttons = [] {
        struct Entry { const char* name; const char* caption; const char* window; const char* rights; int key; void (*open)(const BackOfficeDesk&) = nullptr; };
        const Entry entries[] = {
            {"RzBmpButton1", "区域设置[1]", "TFbmgl", "bmwh", Qt::Key_1, &OpenAreaWindow},
            {"RzBmpButton6", "站点设置[2]", "TFsydsz", "sydsz", Qt::Key_7, &OpenModal<TFsydsz>},
            {"RzBmpButton3", "项目设置[3]", "TFxfxmsz", "xmsz xmflsz", Qt::Key_4, &OpenItemWindow},
            {"RzBmpButton2", "手牌设置[4]", "TFspsz", "spsz", Qt::Key_2, &OpenModal<TFspsz>},
            {"RzBmpButton9", "客房设置[5]", "TFkfsz", "dysz", Qt::Key_F3, &OpenModal<TFkfsz>},
            {"RzBmpButton4", "员工设置[6]", "TFygzl", "ygsz", Qt::Key_5, &OpenModal<TFygzl>},
            {"RzBmpButton5", "用户设置[7]", "TFczysz", "yhsz", Qt::Key_6, &OpenModal<TFczysz>},
            {"RzBmpButton7", "付款方式[8]", "TFfkfssz", "fkfssz", Qt::Key_9, &OpenPaymentMethodWindow},
            {"RzBmpButton12", "折扣方案[9]", "TFhydj", "zksz", Qt::Key_F2, &OpenModal<TFhydj>},
            {"RzBmpButton8", "说明设置[0]", "TFxtsmsz", "smsz", 0, &OpenModal<TFxtsmsz>},
            {"RzBmpButton11", "系统维护[F2]", "TFxtcssz", "xtwh", Qt::Key_8, &OpenMaintenance},
            {"RzBmpButton10", "会员管理[F3]", "TFhygl", "", Qt::Key_3, &OpenMemberWindow},
            {"RzBmpButton13", "查询报表[F4]", "TFcxbj", "", 0, &OpenReportMenu},
        };
        QList<MainButton> list;
        // "xmsz xmflsz" splits into two rights. SkipEmptyParts turns "" into an empty list, not a
        // list of one empty name, and that is what keeps such a button enabled for everyone.
        for (const Entry& e : entries)
            list.append({QString::fromUtf8(e.name), QString::fromUtf8(e.caption), QString::fromUtf8(e.window),
                         QString::fromUtf8(e.rights).split(u' ', Qt::SkipEmptyParts), e.key, e.open});
        return list;
    }();
    return buttons;
}

const MainButton* ButtonForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Key 0 marks rows without a shortcut; without this test a key code of 0 would match the first
    // of them.
    if (key == 0 || modifiers & (Qt::ControlModifier | Qt::AltModifier)) return nullptr;
    // Digits count on the main keyboard only (some platforms mark function keys as keypad keys).
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    if (digit && modifiers & Qt::KeypadModifier) return nullptr;
    for (const MainButton& button : MainButtons())
        if (button.Key == key) return &button;
    return nullptr;
}

const MainButton* ButtonForWindow(const QString& window)
{
    for (const MainButton& button : MainButtons())
        if (button.Window == window) return &button;
    return nullptr;
}
