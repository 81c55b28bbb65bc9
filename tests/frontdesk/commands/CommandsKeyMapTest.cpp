/*
 * Checks how keys of the main window turn into button clicks and window actions. KeyWindow builds
 * two pages of buttons and hooks that write what happened into calls, so a test presses a key and
 * compares that list. Most tests call HandleMainKey directly through press; the last one installs
 * a MainKeyFilter on the application and sends real key events, to see who gets a key first. The
 * page shown decides which button a shared key means, so the tests set it before they press.
 */
#include "boards/BoardEntry.h"
#include "commands/MainKeyMap.h"
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A stand-in for the main window: the two pages with the buttons the keys name, by their
// captions and designer names, and the two number entries.
class KeyWindow : public QWidget {
public:
    KeyWindow()
    {
        pages = new QTabWidget(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(pages);
        auto* tagPage = new QWidget;
        auto* roomPage = new QWidget;
        auto* tagLayout = new QVBoxLayout(tagPage);
        auto* roomLayout = new QVBoxLayout(roomPage);
        tagEntry = new BoardEntry(TagEntryCommandChars, tagPage);
        roomEntry = new BoardEntry(RoomEntryCommandChars, roomPage);
        tagLayout->addWidget(tagEntry);
        roomLayout->addWidget(roomEntry);
        // The captions alone do not settle each key: 交班管理 names none, yet Delete belongs to it and
        // not to the button marked [Del], and [F11] is found on both pages. That is why the names
        // are set as well.
        const std::pair<const char*, const char*> tagButtons[] = {
            {"RzBitBtn1", "发牌/加单[+]"}, {"RzBitBtn11", "联合发牌[.]"}, {"RzBitBtn3", "结账[*]"},
            {"RzBitBtn4", "合并手牌[\\]"}, {"RzBitBtn2", "拆分手牌[~]"}, {"RzBitBtn5", "换牌[/]"},
            {"RzBitBtn6", "退牌[F6]"}, {"RzBitBtn14", "锁定/解锁F7"}, {"RzBitBtn13", "读牌F3"},
            {"RzBitBtn8", "消费查询[F8]"}, {"RzBitBtn9", "账单处理[F9]"}, {"RzBitBtn10", "交班管理"},
            {"RzBitBtn7", "外卖管理[F12]"}, {"RzBitBtn12", "未结打印[F10]"}, {"RzBitBtn15", "会员管理[F11]"},
            {"RzBitBtn17", "开钱箱[Del]"}};
        // Most of these keys also stand on the tag page, for instance [+], [/] and [*], so the
        // lookup has to keep to one page.
        const std::pair<const char*, const char*> roomButtons[] = {
            {"RzBitBtn26", "登记/加单[+]"}, {"RzBitBtn27", "取消开房[-]"}, {"RzBitBtn28", "客房买断[~ ]"},
            {"RzBitBtn29", "更换房间[/]"}, {"RzBitBtn30", "追加开台牌[\\]"}, {"RzBitBtn31", "客房退房[.]"},
            {"RzBitBtn32", "客房结账[*]"}, {"RzBitBtn37", "账单处理[F11]"}};
        for (const auto& [name, caption] : tagButtons) addButton(tagLayout, name, caption);
        for (const auto& [name, caption] : roomButtons) addButton(roomLayout, name, caption);
        pages->addTab(tagPage, QStringLiteral("手牌管理[F4]"));
        pages->addTab(roomPage, QStringLiteral("客房管理"));

        // Asked anew at each key, so it follows setCurrentIndex. The other hooks only note their
        // name and change nothing, so F4, for example, leaves the page where the test put it.
        hooks.tagPageShown = [this] { return pages->currentIndex() == 0; };
        hooks.focusEntry = [this] { calls << "focusEntry"; };
        hooks.switchPage = [this] { calls << "switchPage"; };
        hooks.nextKindTab = [this] { calls << "nextKindTab"; };
        hooks.clearWristband = [this] { calls << "clearWristband"; };
        hooks.closeWindow = [this] { calls << "closeWindow"; };
    }
    // findChild searches all levels and returns the first match, so the names must be unique
    // across both pages; an unknown name gives null.
    QAbstractButton* button(const char* name) { return findChild<QAbstractButton*>(QLatin1String(name)); }
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Emptied first, so calls holds the effect of this one key. The result tells whether the
        // key was used up.
        calls.clear();
        return HandleMainKey(this, key, modifiers, hooks);
    }

    // The widgets belong to their Qt parents and go with the window; these pointers are only for
    // reaching them.
    QTabWidget* pages;
    BoardEntry* tagEntry;
    BoardEntry* roomEntry;
    MainKeyHooks hooks;
    QStringList calls;  // buttons clicked and hooks run, in order

private:
    void addButton(QVBoxLayout* layout, const char* name, const char* caption)
    {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QLatin1String(name));
        // Only the pointer in name is captured. That works because the names are string literals,
        // which live as long as the program.
        connect(b, &QPushButton::clicked, this, [this, name] { calls << QLatin1String(name); });
        // The button was made without a parent; adding it to the layout gives it to the page,
        // which lets findChild reach it and deletes it with the page.
        layout->addWidget(b);
    }
};

TEST(CommandsKeyMap, EachKeyClicksItsButtonOnThePageShown)
{
    // An empty name means that the key does nothing on that page and must be reported as not used.
    struct Case { int key; Qt::KeyboardModifiers modifiers; const char* onTagPage; const char* onRoomPage; };
    const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier, shift = Qt::ShiftModifier;
    // Function keys click the tag page's button even while the room page is shown, but the sign
    // keys follow the page: + is RzBitBtn1 on one and RzBitBtn26 on the other. Minus works only on
    // the room page. Keys that share a key cap, such as = and +, act alike, while Ctrl or Alt
    // turns a key into no command.
    const Case cases[] = {
        {Qt::Key_F3, none, "RzBitBtn13", "RzBitBtn13"},
        {Qt::Key_F6, none, "RzBitBtn6", "RzBitBtn6"},
        {Qt::Key_F7, none, "RzBitBtn14", "RzBitBtn14"},
        {Qt::Key_F8, none, "RzBitBtn8", "RzBitBtn8"},
        {Qt::Key_F9, none, "RzBitBtn9", "RzBitBtn9"},
        {Qt::Key_F10, none, "RzBitBtn12", "RzBitBtn12"},
        {Qt::Key_F11, none, "RzBitBtn15", "RzBitBtn15"},  // not the room page's 账单处理[F11]
        {Qt::Key_F12, none, "RzBitBtn7", "RzBitBtn7"},
        {Qt::Key_Equal, none, "RzBitBtn1", "RzBitBtn26"},
        {Qt::Key_Plus, shift, "RzBitBtn1", "RzBitBtn26"},
        {Qt::Key_Plus, pad, "RzBitBtn1", "RzBitBtn26"},
        {Qt::Key_Asterisk, pad, "RzBitBtn3", "RzBitBtn32"},
        {Qt::Key_Asterisk, shift, "", ""},  // Shift+8 of the main keyboard
        {Qt::Key_Slash, none, "RzBitBtn5", "RzBitBtn29"},
        {Qt::Key_Question, shift, "RzBitBtn5", "RzBitBtn29"},
        {Qt::Key_Slash, pad, "RzBitBtn5", "RzBitBtn29"},
        {Qt::Key_QuoteLeft, none, "RzBitBtn2", "RzBitBtn28"},
        {Qt::Key_AsciiTilde, shift, "RzBitBtn2", "RzBitBtn28"},
        {Qt::Key_Period, none, "RzBitBtn11", "RzBitBtn31"},
        {Qt::Key_Greater, shift, "RzBitBtn11", "RzBitBtn31"},
        {Qt::Key_Backslash, none, "RzBitBtn4", "RzBitBtn30"},
        {Qt::Key_Minus, none, "", "RzBitBtn27"},
        {Qt::Key_Delete, none, "RzBitBtn10", "RzBitBtn10"},  // not the drawer's [Del]
        {Qt::Key_Period, pad, "RzBitBtn10", "RzBitBtn10"},
        {Qt::Key_F6, Qt::ControlModifier, "", ""},
        {Qt::Key_Plus, Qt::AltModifier, "", ""},
        {Qt::Key_5, none, "", ""},
        {Qt::Key_A, none, "", ""},
    };
    KeyWindow w;
    for (const Case& c : cases) {
        for (int page : {0, 1}) {
            SCOPED_TRACE("key " + std::to_string(c.key) + " modifiers " + std::to_string(int(c.modifiers)) +
                         (page == 0 ? " tag page" : " room page"));
            w.pages->setCurrentIndex(page);
            const QString expected = QLatin1String(page == 0 ? c.onTagPage : c.onRoomPage);
            EXPECT_EQ(w.press(c.key, c.modifiers), !expected.isEmpty());
            // The whole list is compared, so a second click or a hook run by the same key fails
            // too.
            EXPECT_EQ(w.calls, expected.isEmpty() ? QStringList{} : QStringList{expected});
        }
    }
}

TEST(CommandsKeyMap, ADisabledButtonIsNotClickedAndTheKeyGoesOn)
{
    KeyWindow w;
    w.button("RzBitBtn1")->setEnabled(false);
    w.button("RzBitBtn10")->setEnabled(false);
    w.pages->setCurrentIndex(0);
    EXPECT_FALSE(w.press(Qt::Key_Plus));  // the room page's button is not taken for the tag page
    EXPECT_TRUE(w.calls.isEmpty());
    // False leaves the key to the widget that has the focus; the last test shows the entry then
    // deleting a character.
    EXPECT_FALSE(w.press(Qt::Key_Delete));
    EXPECT_TRUE(w.calls.isEmpty());
    w.pages->setCurrentIndex(1);
    EXPECT_TRUE(w.press(Qt::Key_Plus));
    EXPECT_EQ(w.calls, QStringList{"RzBitBtn26"});
}

TEST(CommandsKeyMap, WindowKeysRunTheWindowsOwnActions)
{
    // page is the page shown when the key is pressed, and an empty hook means the key must not be
    // used.
    struct Case { int key; Qt::KeyboardModifiers modifiers; int page; const char* hook; };
    // F5 moves between the kind tabs on the tag page only; on the room page it is left alone.
    const Case cases[] = {
        {Qt::Key_F2, Qt::NoModifier, 0, "focusEntry"},   {Qt::Key_F2, Qt::NoModifier, 1, "focusEntry"},
        {Qt::Key_F4, Qt::NoModifier, 0, "switchPage"},   {Qt::Key_F4, Qt::NoModifier, 1, "switchPage"},
        {Qt::Key_F5, Qt::NoModifier, 0, "nextKindTab"},  {Qt::Key_F5, Qt::NoModifier, 1, ""},
        {Qt::Key_End, Qt::NoModifier, 0, "clearWristband"}, {Qt::Key_Escape, Qt::NoModifier, 1, "closeWindow"},
        {Qt::Key_F4, Qt::AltModifier, 0, ""},  // Alt+F4 is the window's close, not a page switch
    };
    KeyWindow w;
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " page " + std::to_string(c.page));
        w.pages->setCurrentIndex(c.page);
        const QString expected = QLatin1String(c.hook);
        EXPECT_EQ(w.press(c.key, c.modifiers), !expected.isEmpty());
        EXPECT_EQ(w.calls, expected.isEmpty() ? QStringList{} : QStringList{expected});
    }
}

TEST(CommandsKeyMap, CaptionsCarryTheirKeys)
{
    struct Case { const char* caption; const char* key; bool carries; };
    // A key must match as a whole, so F1 is not found in [F11]. Brackets are not required, as F7
    // and F3 show, and the blank in [~ ] does not matter.
    const Case cases[] = {
        {"发牌/加单[+]", "+", true},   {"客房买断[~ ]", "~", true},  {"锁定/解锁F7", "F7", true},
        {"读牌F3", "F3", true},        {"开钱箱[Del]", "Del", true}, {"会员管理[F11]", "F1", false},
        {"会员管理[F11]", "F11", true}, {"交班管理", "Del", false},   {"结账[*]", "/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionCarriesKey(QString::fromUtf8(c.caption), QString::fromUtf8(c.key)), c.carries) << c.caption;

    KeyWindow w;
    QWidget* tagPage = w.pages->widget(0);
    // The search covers only the page passed in and passes over disabled buttons, which is why the
    // same call gives null further down.
    EXPECT_EQ(EnabledButtonCarrying(tagPage, "F7"), w.button("RzBitBtn14"));
    EXPECT_TRUE(ClickButtonCarrying(w.pages->widget(1), "~"));
    EXPECT_EQ(w.calls, QStringList{"RzBitBtn28"});
    w.button("RzBitBtn14")->setEnabled(false);
    EXPECT_EQ(EnabledButtonCarrying(tagPage, "F7"), nullptr);
    // The only near match on this page is [F11], so nothing is clicked and the result is false.
    EXPECT_FALSE(ClickButtonCarrying(tagPage, "F1"));
}

TEST(CommandsKeyMap, TheWindowSeesKeysBeforeItsEntryButNotThoseOfItsDialogs)
{
    KeyWindow w;
    auto* filter = new MainKeyFilter(&w, w.hooks);
    // A filter on the application sees an event before the widget it is meant for, and so before
    // the entry can act on it.
    qApp->installEventFilter(filter);
    w.show();
    w.pages->setCurrentIndex(0);

    w.calls.clear();
    // Letters and digits are no commands and must reach the entry; the plus that follows must
    // click its button and leave no character in the text.
    QTest::keyClicks(w.tagEntry, QStringLiteral("A0"));
    QTest::keyClick(w.tagEntry, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(w.tagEntry, Qt::Key_F2);
    EXPECT_EQ(w.calls, (QStringList{"RzBitBtn1", "focusEntry"}));
    EXPECT_EQ(w.tagEntry->text(), "A0");

    // Delete goes to 交班管理 before the entry can delete a character.
    w.tagEntry->setCursorPosition(0);
    w.calls.clear();
    QTest::keyClick(w.tagEntry, Qt::Key_Delete);
    EXPECT_EQ(w.calls, QStringList{"RzBitBtn10"});
    EXPECT_EQ(w.tagEntry->text(), "A0");
    // With 交班管理 disabled the entry gets the key.
    w.button("RzBitBtn10")->setEnabled(false);
    QTest::keyClick(w.tagEntry, Qt::Key_Delete);
    // The same key now removes the A, which also shows that the check above could have failed.
    EXPECT_EQ(w.tagEntry->text(), "0");

    // Declared after w and so destroyed before it; otherwise w would delete a child that lies on
    // the stack.
    QDialog dialog(&w);
    // The same kind of entry with the same command characters as on the tag page, so only the
    // window it stands in makes the difference.
    auto* edit = new BoardEntry(TagEntryCommandChars, &dialog);
    dialog.show();
    w.calls.clear();
    QTest::keyClick(edit, Qt::Key_F6);
    QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(w.calls.isEmpty());

    // The application outlives w, so the filter has to come off before w and its buttons are
    // destroyed.
    qApp->removeEventFilter(filter);
}

}  // namespace
