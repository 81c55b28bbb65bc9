#include "app/WindowPlacement.h"
#include "dialogs/AskOrTell.h"
#include "support/ModalHelper.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A till's screen with a 24-px panel at the bottom.
const QRect Available(0, 0, 1024, 744);

QRect frameOf(const QRect& geometry) { return geometry.marginsAdded(FrameAllowance); }

// The geometry of the next modal window that opens, which is then closed.
ModalAction NoteGeometry(QRect* geometry)
{
    return [geometry](QWidget* modal) {
        *geometry = modal->geometry();
        modal->close();
    };
}

// A window that chooses its place as it shows.
class PlacesItselfWhenShown : public QDialog {
public:
    PlacesItselfWhenShown(const QRect& place, QWidget* opener) : QDialog(opener), m_place(place) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        setGeometry(m_place);
    }

private:
    QRect m_place;
};

// An opener the cashier works in, shown where its code put it.
void ShowOpener(QWidget& opener, const QRect& geometry)
{
    opener.setGeometry(geometry);
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
}
}  // namespace

// Wherever the opener put the window, its frame ends up inside the available area; a window
// larger than the area is made smaller, and one that cannot shrink keeps its title bar in view.
TEST(WindowPlacementTest, TheFrameLiesInsideTheAvailableArea)
{
    struct Case {
        const char* what;
        QRect geometry;
        QSize minimum;
        QRect expected;
    };
    const Case cases[] = {
        {"inside stays", QRect(100, 100, 400, 300), {}, QRect(100, 100, 400, 300)},
        {"title bar above the top", QRect(20, 21, 1000, 700), {}, QRect(16, 32, 1000, 700)},
        {"below the panel", QRect(100, 600, 400, 300), {}, QRect(100, 436, 400, 300)},
        {"right of the screen", QRect(900, 100, 400, 300), {}, QRect(616, 100, 400, 300)},
        {"taller than the area shrinks", QRect(0, -11, 1000, 740), {}, QRect(8, 32, 1000, 704)},
        {"cannot shrink: title bar shown", QRect(0, -11, 1000, 740), QSize(1000, 740), QRect(8, 32, 1000, 740)},
    };
    for (const Case& c : cases) {
        const QRect placed = FitFrameWithin(c.geometry, FrameAllowance, Available, c.minimum);
        EXPECT_EQ(placed, c.expected) << c.what;
        if (c.minimum.isEmpty()) {
            EXPECT_TRUE(Available.contains(frameOf(placed))) << c.what;
        }
        EXPECT_GE(frameOf(placed).top(), Available.top()) << c.what;
    }
}

// A tall dialog centred over a low opener (the checkout over the order window) would put its
// title bar above the screen: once shown, the frame is inside the available area.
TEST(WindowPlacementTest, AShownDialogOpensInsideTheAvailableArea)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement([](const QWidget*) { return Available; }));
    QWidget opener;
    opener.setGeometry(0, 300, 1024, 400);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    QDialog dialog(&opener);
    dialog.resize(1000, 740);
    dialog.move(12, -11);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect frame = dialog.geometry().marginsAdded(FrameAllowance);
    EXPECT_GE(frame.top(), Available.top());
    EXPECT_TRUE(Available.contains(frame)) << frame.top() << ' ' << frame.bottom();

    // Maximised windows are the window system's to place: not pushed below a title bar.
    QWidget main;
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_LT(main.geometry().top(), FrameAllowance.top());
}

// The system's message box opens centred over the window it was asked from, wherever on the
// screen that window stands; a message with no window behind it opens in the screen's middle.
TEST(WindowPlacementTest, AMessageBoxOpensCentredOverItsOpener)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    for (const QRect& at : {QRect(40, 80, 420, 300), QRect(520, 360, 460, 320), QRect(300, 200, 400, 300)}) {
        SCOPED_TRACE(QStringLiteral("opener at %1,%2").arg(at.x()).arg(at.y()).toStdString());
        QWidget opener;
        ShowOpener(opener, at);
        QRect shown;
        AnswerModals({NoteGeometry(&shown)});
        AskOrTell(QStringLiteral("会员卡已过期！"), 0);
        ASSERT_EQ(PendingModalActions(), 0);
        EXPECT_LE((shown.center() - opener.geometry().center()).manhattanLength(), 2)
            << shown.center().x() << ',' << shown.center().y();
        EXPECT_TRUE(screen.contains(frameOf(shown)));
    }

    QRect shown;
    AnswerModals({NoteGeometry(&shown)});
    AskOrTell(QStringLiteral("会员卡已过期！"), 0);
    EXPECT_LE((shown.center() - screen.center()).manhattanLength(), 2) << shown.center().x() << ',' << shown.center().y();
}

// A dialog that would leave the screen, centred over an opener in a corner, is moved only as far
// as it must: its frame ends at the screen's edges, no further in.
TEST(WindowPlacementTest, ADialogCentredOverAnOpenerInTheCornerIsMovedOnlyOntoTheScreen)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* corner;
        QRect opener;
    };
    for (const Case& c : {Case{"bottom right", QRect(760, 600, 250, 150)}, Case{"top left", QRect(8, 32, 250, 150)}}) {
        SCOPED_TRACE(c.corner);
        QWidget opener;
        ShowOpener(opener, c.opener);
        QDialog dialog(&opener);
        dialog.resize(500, 400);
        QRect shown;
        AnswerModals({NoteGeometry(&shown)});
        dialog.exec();
        ASSERT_EQ(PendingModalActions(), 0);
        const QRect frame = frameOf(shown);
        EXPECT_TRUE(screen.contains(frame));
        EXPECT_EQ(shown.size(), QSize(500, 400));
        if (c.opener.x() > screen.center().x()) {
            EXPECT_EQ(frame.right(), screen.right());
            EXPECT_EQ(frame.bottom(), screen.bottom());
        } else {
            EXPECT_EQ(frame.left(), screen.left());
            EXPECT_EQ(frame.top(), screen.top());
        }
    }
}

// A window its code put somewhere opens there; one it did not is placed anew each time it opens,
// centred over its opener, and takes the size its contents ask for then (the first time it had to
// be moved onto the screen).
TEST(WindowPlacementTest, APlaceTheCodeGaveIsKeptAndAnyOtherWindowIsPlacedAnewEachTime)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    QWidget opener;
    ShowOpener(opener, QRect(40, 80, 420, 300));

    const QRect chosen(600, 100, 300, 200);
    QDialog putBefore(&opener);
    putBefore.setGeometry(chosen);
    PlacesItselfWhenShown putWhileShowing(chosen, &opener);
    for (QDialog* put : {&putBefore, static_cast<QDialog*>(&putWhileShowing)}) {
        put->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(put));
        EXPECT_EQ(put->geometry(), chosen);
        put->hide();
    }

    opener.setGeometry(900, 650, 100, 80);
    QDialog placed(&opener);
    auto* text = new QLabel(QStringLiteral("会员卡已过期，请到前台办理"), &placed);
    text->setMinimumWidth(1);  // the layout leaves the width to the window
    (new QVBoxLayout(&placed))->addWidget(text);
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(frameOf(placed.geometry()).right(), screen.right());
    const int firstWidth = placed.width();
    placed.hide();

    opener.setGeometry(40, 80, 420, 300);
    text->setText(QStringLiteral("会员卡已过期，请到前台办理续期手续后再到这里使用"));
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    EXPECT_LE((placed.geometry().center() - opener.geometry().center()).manhattanLength(), 2);
    EXPECT_GT(placed.width(), firstWidth);
}

// A window without a frame has none to leave room for: one covering the whole screen stays so.
TEST(WindowPlacementTest, AFramelessWindowMayTakeTheWholeScreen)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget lock(nullptr, Qt::Window | Qt::FramelessWindowHint);
    lock.setGeometry(screen);
    lock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lock));
    EXPECT_EQ(lock.geometry(), screen);
}

// Only windows and dialogs are placed: a popup (a list, a tip) stays where it was put, even
// across the screen's edge.
TEST(WindowPlacementTest, PopupsAreLeftWhereTheyWerePut)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Qt::WindowType type : {Qt::Popup, Qt::ToolTip}) {
        QWidget popup(nullptr, type);
        const QRect put(screen.right() - 40, screen.bottom() - 20, 200, 120);
        popup.setGeometry(put);
        popup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        EXPECT_EQ(popup.geometry(), put) << type;
    }
}

// A window with no opener in view, none at all or one hidden, opens in the middle of the screen.
TEST(WindowPlacementTest, AWindowWithNoOpenerInViewOpensInTheScreensMiddle)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget hidden;
    hidden.setGeometry(20, 40, 200, 150);
    for (QWidget* opener : {static_cast<QWidget*>(nullptr), &hidden}) {
        QWidget window(opener, Qt::Window);
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_LE((window.geometry().center() - screen.center()).manhattanLength(), 2) << (opener ? "hidden" : "none");
    }
}

// A window of the tool kind (a palette, a small tool box) is a window the operator uses: it opens
// inside the screen like a dialog.
TEST(WindowPlacementTest, AToolWindowOpensInsideTheScreen)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget tool(nullptr, Qt::Tool);
    tool.setGeometry(screen.right() - 100, screen.bottom() - 50, 300, 200);
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    EXPECT_TRUE(screen.contains(frameOf(tool.geometry())));
}

// The boxes and panels inside a window are the window's layout's, not the screen's: a child put
// at the window's corner stays there.
TEST(WindowPlacementTest, AWidgetInsideAWindowIsLeftWhereItWasPut)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    QWidget window;
    ShowOpener(window, QRect(100, 100, 400, 300));
    QLabel child(QStringLiteral("会员卡号"), &window);
    child.setGeometry(0, 0, 120, 20);
    child.show();
    EXPECT_EQ(child.geometry(), QRect(0, 0, 120, 20));
}

// A window handles its own showing once, placed or not.
TEST(WindowPlacementTest, AWindowIsToldOnceThatItShows)
{
    class CountsShows : public QDialog {
    public:
        int shows = 0;

    protected:
        void showEvent(QShowEvent* event) override
        {
            ++shows;
            QDialog::showEvent(event);
        }
    };
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    CountsShows dialog;
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.shows, 1);
}

// A dialog opens over the window it belongs to, even while another window is the active one.
TEST(WindowPlacementTest, ADialogOpensOverItsOwnWindowNotTheActiveOne)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    QWidget owner;
    ShowOpener(owner, QRect(600, 400, 300, 200));
    QWidget active;
    ShowOpener(active, QRect(40, 80, 300, 200));
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_LE((dialog.geometry().center() - owner.geometry().center()).manhattanLength(), 2)
        << dialog.geometry().center().x() << ',' << dialog.geometry().center().y();
}

// A minimised opener is out of view: a window asked from it opens in the screen's middle.
TEST(WindowPlacementTest, AWindowOverAMinimisedOpenerOpensInTheScreensMiddle)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    opener.setGeometry(20, 40, 200, 150);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    opener.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(opener.isMinimized());
    QDialog dialog(&opener);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_LE((dialog.geometry().center() - screen.center()).manhattanLength(), 2)
        << dialog.geometry().center().x() << ',' << dialog.geometry().center().y();
}

// An opener moved off every screen still has its dialogs open on a screen.
TEST(WindowPlacementTest, ADialogOverAnOpenerOffTheScreenOpensOnTheScreen)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    ShowOpener(opener, QRect(-2000, -2000, 300, 200));
    QDialog dialog(&opener);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(screen.contains(frameOf(dialog.geometry())));
}

// Where no area is known to place a window in, the window is left where its code put it.
TEST(WindowPlacementTest, AWindowWithNoKnownAreaIsLeftWhereItWasPut)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement([](const QWidget*) { return QRect(); }));
    QWidget window;
    window.setGeometry(1200, 900, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.geometry(), QRect(1200, 900, 300, 200));
}

// A full-screen window (the cashier's lock screen, a board) is the window system's to place: it
// keeps the whole screen, not pushed below a title bar.
TEST(WindowPlacementTest, AFullScreenWindowKeepsTheWholeScreen)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    QWidget board;
    board.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    EXPECT_EQ(board.geometry(), QGuiApplication::primaryScreen()->geometry());
}

// A maximised or minimised window is the window system's to place: where its code put it stays
// its normal place, whatever the screen.
TEST(WindowPlacementTest, AMaximisedOrMinimisedWindowKeepsItsNormalPlace)
{
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect normal(1200, 900, 300, 200);
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        QWidget window;
        window.setGeometry(normal);
        window.setWindowState(state);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.normalGeometry(), normal) << state;
    }
}
