#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

// What a key does on the main window.
enum class MainKeyAction {
    None,
    FocusEntry,      // F2: the number entry of the page shown
    SwitchPage,      // F4: tag page <-> room page
    NextKindTab,     // F5, tag page only: the next kind tab, after the last the first
    ClickButton,     // a button of the window, when it is enabled
    ClearWristband,  // End: clears the wristband card while the reader switch is on
    CloseWindow,     // Esc: closes the main window (with the exit question)
};

// A key's command. For ClickButton either one button on every page (button), or a button of
// each page (tagButton, roomButton; either may be empty): the tag page's when that page is
// shown and its button is enabled, otherwise the room page's when that page is shown and
// its button is enabled. Buttons are named by objectName.
struct MainKeyCommand {
    MainKeyAction action = MainKeyAction::None;
    QString button;
    QString tagButton;
    QString roomButton;
};

// The key map of the main window. Keys pressed with Ctrl or Alt are not commands.
MainKeyCommand KeyCommandFor(int key, Qt::KeyboardModifiers modifiers);

// The button a ClickButton command clicks in the window, or nullptr when there is none to
// click (missing or disabled).
QAbstractButton* ButtonForCommand(QWidget* window, const MainKeyCommand& command, bool tagPageShown);

// Whether a caption carries the key: "[+]", "[~ ]" (blanks inside the brackets do not count)
// or a trailing key name such as "锁定/解锁F7".
bool CaptionCarriesKey(const QString& caption, const QString& keyText);
// The first enabled button under scope whose caption carries the key; nullptr when none.
QAbstractButton* EnabledButtonCarrying(QWidget* scope, const QString& keyText);
// Clicks that button; false when there is none.
bool ClickButtonCarrying(QWidget* scope, const QString& keyText);

// What the main window does for the commands that are not button clicks.
struct MainKeyHooks {
    std::function<bool()> tagPageShown;
    std::function<void()> focusEntry;
    std::function<void()> switchPage;
    std::function<void()> nextKindTab;
    std::function<void()> clearWristband;
    std::function<void()> closeWindow;
};

// Runs the key's command on the window; true when the key was used (the focused control
// then does not see it). A button that is disabled leaves the key to the control.
bool HandleMainKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers, const MainKeyHooks& hooks);

// The window sees every key before its focused control: installed on the application, the
// filter hands each key pressed in a control of the window (not of a dialog it opened) to
// HandleMainKey.
class MainKeyFilter : public QObject {
    Q_OBJECT
public:
    MainKeyFilter(QWidget* window, MainKeyHooks hooks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    MainKeyHooks m_hooks;
};
