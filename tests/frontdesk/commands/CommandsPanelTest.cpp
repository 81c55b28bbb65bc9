/*
 * Drives the warning panel with a hand-made check result, with mouse events sent to its label, and
 * with menu actions whose confirmation box is answered in advance. Each test places its panels on
 * the fixture's window, and what must outlast a panel or a click is read back from the ini file or
 * from Time_HooK.
 */
#include "commands/CommandGate.h"
#include "commands/HeartbeatWatcher.h"
#include "commands/WarningPanel.h"
#include "support/DbFixture.h"
#include "support/Eventually.h"
#include "support/ModalHelper.h"
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

class CommandsPanelTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be checked again here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        window.resize(1024, 768);
        // A child widget reports isVisible() only while its parent is shown, so without this the
        // visibility checks could not pass.
        window.show();
    }
    static HeartbeatCheck warning()
    {
        HeartbeatCheck check;
        check.warnings << HeartbeatWatcher::WarningFor(BillingMonitorCode.toString());
        return check;
    }
    // The local point is worked out afresh for each event, because the label moves along with the
    // panel; the global point is the fixed reference of a drag. A release reports no button as
    // still held.
    void mouse(QWidget* target, QEvent::Type type, const QPoint& global)
    {
        QMouseEvent e(type, target->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    QWidget window;
};
DB_TEST_SUITE(CommandsPanelTest);

TEST_P(CommandsPanelTest, ShownAtTheKeptPlaceWhileAMonitorIsDownAndHiddenOtherwise)
{
    HeartbeatWatcher watcher(*fdm);
    WarningPanel pantip(fdm->Ini(), watcher, &window);
    EXPECT_FALSE(pantip.isVisible());
    EXPECT_EQ(pantip.size(), QSize(444, 21));

    pantip.ShowCheck(warning());
    EXPECT_TRUE(pantip.isVisible());
    EXPECT_EQ(pantip.pos(), QPoint(320, 210));
    EXPECT_EQ(pantip.labtip->text(), "警告：计费监控被异常退出！");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pantip.BlinkShown(); }, EventuallyMs));  // the label blinks

    HeartbeatCheck failed;
    failed.ok = false;
    pantip.ShowCheck(failed);  // a failed read changes nothing
    EXPECT_TRUE(pantip.isVisible());

    // A check that succeeded without warnings hides the panel, unlike the failed one above.
    pantip.ShowCheck(HeartbeatCheck{});
    EXPECT_FALSE(pantip.isVisible());
}

TEST_P(CommandsPanelTest, DraggedWhereTheOperatorWantsItAndFoundThereAfterARestart)
{
    HeartbeatWatcher watcher(*fdm);
    {
        WarningPanel pantip(fdm->Ini(), watcher, &window);
        pantip.ShowCheck(warning());
        const QPoint grab = pantip.labtip->mapToGlobal(QPoint(5, 5));
        mouse(pantip.labtip, QEvent::MouseButtonPress, grab);
        // From the default place (320, 210) a move by (-100, 40) gives (220, 250), so left drops
        // to 220 and top grows to 250.
        mouse(pantip.labtip, QEvent::MouseMove, grab + QPoint(-100, 40));
        mouse(pantip.labtip, QEvent::MouseButtonRelease, grab + QPoint(-100, 40));
        EXPECT_EQ(pantip.pos(), QPoint(220, 250));
    }
    // The first panel is gone by now and the file is opened anew, so the place can come only from
    // what was written. The fallback 0 would fail both checks.
    SystemIni reread(fdm->Ini().filePath());
    EXPECT_EQ(reread.readInt(QStringLiteral("GXtop"), 0, QStringLiteral("GXtop1")), 250);
    EXPECT_EQ(reread.readInt(QStringLiteral("GXleft"), 0, QStringLiteral("GXleft1")), 220);

    WarningPanel again(reread, watcher, &window);
    again.ShowCheck(warning());
    EXPECT_EQ(again.pos(), QPoint(220, 250));
}

TEST_P(CommandsPanelTest, TheSwitchAsksAndStopsTheWarningOnYesOnly)
{
    // Both monitors start as watched, so a 0 found later can only come from the switch.
    fdm->Run(QStringLiteral("UPDATE Time_HooK SET HOOK_JK = 1"));
    HeartbeatWatcher watcher(*fdm);
    WarningPanel pantip(fdm->Ini(), watcher, &window);
    const auto watched = [&](const QString& code) {
        return fdm->Scalar(QStringLiteral("SELECT HOOK_JK FROM Time_HooK WHERE HOOK_code = ?"), {code}).toInt();
    };

    QString question;
    // The answer is queued before trigger(), which does not return until the box is closed.
    AnswerModals({ClickButton("No", &question)});
    pantip.N17->trigger();
    EXPECT_EQ(question, "计费监控确实不需要提示警告吗？");
    EXPECT_EQ(watched(BillingMonitorCode.toString()), 1);

    AnswerModals({ClickButton("Yes", &question)});
    pantip.N28->trigger();
    EXPECT_EQ(question, "下单机确实不需要提示警告吗？");
    EXPECT_EQ(watched(OrderingMonitorCode.toString()), 0);
    EXPECT_EQ(watched(BillingMonitorCode.toString()), 1);
    // No answer is left over, which proves that both boxes really appeared.
    EXPECT_EQ(PendingModalActions(), 0);
}

}  // namespace
