#include "../CheckoutFixture.h"
#include "app/WindowPlacement.h"
#include "checkout/TFsfjz.h"
#include "login/LoginState.h"
#include <QTest>
#include <memory>

namespace {

// The checkout (taller than a till's screen leaves with a 24-px bottom panel) opened over a window
// at the screen's top: centred over it, its title bar would lie above the screen; its frame, title bar
// included, opens inside the available area.
class CheckoutPlacementTest : public CheckoutTest {};
DB_TEST_SUITE(CheckoutPlacementTest);

TEST_P(CheckoutPlacementTest, TheCheckoutOpensWithItsTitleBarOnTheScreen)
{
    const QRect available(0, 0, 1024, 744);
    const std::unique_ptr<QObject> rule(InstallWindowPlacement([&](const QWidget*) { return available; }));
    addLine("G1", "G1", "MP01", "38", "1");
    LoginState login;
    login.OperatorCode = QStringLiteral("Admin");
    login.AreaCode = QStringLiteral("01");
    login.ScratchTableName = QStringLiteral("LsAdmin");

    QWidget opener;
    opener.setGeometry(0, 0, 1024, 300);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    TFsfjz checkout(*fdm, login, QStringLiteral("G1"), CheckoutHost{}, &opener);
    checkout.FormShow();
    checkout.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&checkout));
    const QRect frame = checkout.geometry().marginsAdded(FrameAllowance);
    EXPECT_GE(frame.top(), available.top());
    EXPECT_LE(frame.bottom(), available.bottom());
    EXPECT_GE(frame.left(), available.left());
    EXPECT_LE(frame.right(), available.right());
    checkout.reject();
}

}  // namespace
