#include "data/DatabaseErrors.h"
#include "dialogs/OperatorWaitBox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QProgressDialog* shownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->objectName() == u"ProgressWindow" && box->isVisible())
            return box;
    return nullptr;
}
}  // namespace

// While the data module waits on the operator's behalf (a lost COMMIT's answer), the window the
// operator works in shows why, once the wait lasts a moment, and the program's events run
// meanwhile (its timers tick, it paints); the box goes with the wait.
TEST(OperatorWaitBoxTest, TheWordsShowWhileTheWaitLastsAndTheProgramsEventsRun)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QStringList shown;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (QProgressDialog* box = shownBox(); box && (shown.isEmpty() || shown.last() != box->labelText()))
            shown << box->labelText();
    });
    timer.start();
    OperatorWaitBox wait;
    for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < OperatorWaitBox::ShowAfterMs * 2;) {
        if (!waited.isValid()) waited.start();
        wait.Waiting(CheckingLostCommitText.toString());
        QThread::msleep(20);
    }
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(shown, QStringList{CheckingLostCommitText.toString()});
    wait.Over();
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_TRUE(window.isEnabled());
}
