/*
 * Turns key presses in the main window into button clicks or hook calls. MainKeyFilter passes each
 * press to HandleMainKey, which gets the command from KeyCommandFor and then clicks the button
 * found by ButtonForCommand or runs a hook. The result travels back to Qt: true ends the event
 * there, false lets the focused control have the key. The caption functions reach a button another
 * way, by the key text written on it instead of its object name.
 */
#include "MainKeyMap.h"
#include <QAbstractButton>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>

namespace {
MainKeyCommand act(MainKeyAction action) { return {action, {}, {}, {}}; }
MainKeyCommand click(const char* button) { return {MainKeyAction::ClickButton, QString::fromLatin1(button), {}, {}}; }
MainKeyCommand clickOnPage(const char* tagButton, const char* roomButton)
{
    // The button field stays empty here, which is what makes ButtonForCommand choose by page.
    return {MainKeyAction::ClickButton, {}, QString::fromLatin1(tagButton), QString::fromLatin1(roomButton)};
}

QAbstractButton* enabledButton(QWidget* window, const QString& name)
{
    if (name.isEmpty()) return nullptr;
    // findChild searches the whole tree below the window by exact objectName, so renaming a button
    // there silently disconnects its key.
    auto* button = window->findChild<QAbstractButton*>(name);
    return button && button->isEnabled() ? button : nullptr;
}
}  // namespace

MainKeyCommand KeyCommandFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad flag are left out of this mask: characters such as ~ and | are typed
    // with Shift on common layouts, and the keypad flag is needed below.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
    const bool keypad = modifiers & Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_F2: return act(MainKeyAction::FocusEntry);
    case Qt::Key_F3: return click("RzBitBtn13");   // 读牌F3
    case Qt::Key_F4: return act(MainKeyAction::SwitchPage);
    case Qt::Key_F5: return act(MainKeyAction::NextKindTab);
    case Qt::Key_F6: return click("RzBitBtn6");    // 退牌[F6]
    case Qt::Key_F7: return click("RzBitBtn14");   // 锁定/解锁F7
    case Qt::Key_F8: return click("RzBitBtn8");    // 消费查询[F8]
    case Qt::Key_F9: return click("RzBitBtn9");    // 账单处理[F9]
    case Qt::Key_F10: return click("RzBitBtn12");  // 未结打印[F10]
    case Qt::Key_F11: return click("RzBitBtn15");  // 会员管理[F11]
    case Qt::Key_F12: return click("RzBitBtn7");   // 外卖管理[F12]
    case Qt::Key_Equal:
    // The plain and the shifted character lead to the same command, so on a layout that has both
    // on one key it works with or without Shift.
    case Qt::Key_Plus: return clickOnPage("RzBitBtn1", "RzBitBtn26");  // 发牌/加单[+], 登记/加单[+]
    case Qt::Key_Asterisk:
        // Only the numeric pad's: Shift+8 stays a character.
        return keypad ? clickOnPage("RzBitBtn3", "RzBitBtn32") : MainKeyCommand{};  // 结账[*], 客房结账[*]
    case Qt::Key_Slash:
    case Qt::Key_Question: return clickOnPage("RzBitBtn5", "RzBitBtn29");  // 换牌[/], 更换房间[/]
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return clickOnPage("RzBitBtn2", "RzBitBtn28");  // 拆分手牌[~], 客房买断[~ ]
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return clickOnPage("RzBitBtn4", "RzBitBtn30");  // 合并手牌[\], 追加开台牌[\]
    // The empty tag name finds no button, so on the tag page the minus stays with the focused
    // control.
    case Qt::Key_Minus: return clickOnPage("", "RzBitBtn27");         // 取消开房[-]
    case Qt::Key_Period:
        // The numeric pad's decimal key goes with Delete.
        return keypad ? click("RzBitBtn10") : clickOnPage("RzBitBtn11", "RzBitBtn31");  // 联合发牌[.], 客房退房[.]
    case Qt::Key_Greater: return clickOnPage("RzBitBtn11", "RzBitBtn31");
    case Qt::Key_Delete: return click("RzBitBtn10");  // 交班管理, not the drawer's [Del]
    case Qt::Key_End: return act(MainKeyAction::ClearWristband);
    case Qt::Key_Escape: return act(MainKeyAction::CloseWindow);
    default: return {};
    }
}

QAbstractButton* ButtonForCommand(QWidget* window, const MainKeyCommand& command, bool tagPageShown)
{
    if (!window || command.action != MainKeyAction::ClickButton) return nullptr;
    // A name valid on every page wins; the page decides only when that name is empty.
    if (!command.button.isEmpty()) return enabledButton(window, command.button);
    if (tagPageShown) return enabledButton(window, command.tagButton);
    return enabledButton(window, command.roomButton);
}

bool CaptionCarriesKey(const QString& caption, const QString& keyText)
{
    const QString key = keyText.trimmed();
    if (key.isEmpty()) return false;
    // Captures what stands between the brackets, and each bracketed part of the caption is tried.
    // "客房买断[~ ]" yields "~ ", which is trimmed and so matches the key "~".
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]*)\\]"));
    for (auto it = bracketed.globalMatch(caption); it.hasNext();)
        if (it.next().captured(1).trimmed().compare(key, Qt::CaseInsensitive) == 0) return true;
    // A key name at the end, not part of a longer one ("F1" is not carried by "F11").
    static const QRegularExpression trailing(QStringLiteral("(F\\d+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    // "锁定/解锁F7" yields F7 here. "消费查询[F8]" ends in a bracket, so it can match only in the loop
    // above.
    const QRegularExpressionMatch m = trailing.match(caption);
    return m.hasMatch() && m.captured(1).compare(key, Qt::CaseInsensitive) == 0;
}

QAbstractButton* EnabledButtonCarrying(QWidget* scope, const QString& keyText)
{
    if (!scope) return nullptr;
    for (QAbstractButton* button : scope->findChildren<QAbstractButton*>())
        if (button->isEnabled() && CaptionCarriesKey(button->text(), keyText)) return button;
    return nullptr;
}

bool ClickButtonCarrying(QWidget* scope, const QString& keyText)
{
    QAbstractButton* button = EnabledButtonCarrying(scope, keyText);
    if (!button) return false;
    button->click();
    return true;
}

bool HandleMainKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers, const MainKeyHooks& hooks)
{
    const MainKeyCommand command = KeyCommandFor(key, modifiers);
    // Without this hook the tag page is taken as shown.
    const bool tagPage = hooks.tagPageShown ? hooks.tagPageShown() : true;
    auto run = [](const std::function<void()>& hook) {
        // A hook that was not set counts as an unused key, which then goes on to the control.
        if (!hook) return false;
        hook();
        return true;
    };
    switch (command.action) {
    case MainKeyAction::None: return false;
    case MainKeyAction::FocusEntry: return run(hooks.focusEntry);
    case MainKeyAction::SwitchPage: return run(hooks.switchPage);
    // On the room page the hook is not run and F5 is left to the focused control.
    case MainKeyAction::NextKindTab: return tagPage && run(hooks.nextKindTab);
    case MainKeyAction::ClearWristband: return run(hooks.clearWristband);
    case MainKeyAction::CloseWindow: return run(hooks.closeWindow);
    case MainKeyAction::ClickButton:
        if (QAbstractButton* button = ButtonForCommand(window, command, tagPage)) {
            button->click();
            return true;
        }
        return false;
    }
    return false;
}

// The window is also the QObject parent, so it deletes the filter along with itself and m_window
// does not outlive its target.
MainKeyFilter::MainKeyFilter(QWidget* window, MainKeyHooks hooks)
    : QObject(window), m_window(window), m_hooks(std::move(hooks))
{
}

bool MainKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must come first, since the cast to QKeyEvent below is valid only for key
    // events. Objects that are not widgets are passed over, as they have no window to compare.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A dialog is its own top-level window even when the main window is its parent, so keys typed
    // there are not taken as commands.
    if (widget->window() != m_window) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return HandleMainKey(m_window, key->key(), key->modifiers(), m_hooks);
}
