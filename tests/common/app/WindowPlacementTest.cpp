#include "app/WindowPlacement.h"
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A till's screen with a 24-px panel at the bottom.
const QRect Available(0, 0, 1024, 744);

QRect frameOf(const QRect& geometry) { return geometry.marginsAdded(FrameAllowance); }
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
