/*
 * Checks the steps the cashier program takes before its main window: the single instance lock, the
 * start without a display, the file dialog rule and the registration of the component. The lock
 * tests work in temporary folders, so a cashier running on the same machine does not disturb them.
 * Two tests hand the program's name to shared helpers, and the others call the start-up functions
 * directly.
 */
#include "support/ProgramFolder.h"
#include "app/ComponentRegistration.h"
#include "app/SingleInstance.h"
#include "support/ModalHelper.h"
#include "support/ProcessEnd.h"
#include "support/ProgramProbe.h"
#include "support/ProgramWithoutDisplay.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StartupTest, SecondCopyIsRefusedWithItsMessage)
{
    QTemporaryDir dir;
    // Both guards get the same name and folder, so they compete for one lock just as two copies of
    // the program would.
    SingleInstanceGuard first(CashierMutexName, dir.path());
    ASSERT_TRUE(first.TryAcquire());

    SingleInstanceGuard second(CashierMutexName, dir.path());
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    EXPECT_FALSE(TakeSingleInstance(second));
    EXPECT_EQ(seen, AlreadyRunningText);
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_TRUE(first.IsHeld());
}

TEST(StartupTest, WithoutADisplayTheCashierEndsAtOnceSayingHowToRunIt)
{
    ExpectEndWithoutDisplay(QStringLiteral("Quillon"));
}

TEST(StartupTest, TheFileDialogRuleIsInForceFromTheStart)
{
    ExpectTheFileDialogRuleFromTheStart(QStringLiteral("Quillon"));
}

TEST(StartupTest, LockOfACrashedCopyDoesNotBlockTheNextStart)
{
    QTemporaryDir dir;
    // The lock file of a copy whose process has ended.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    // The process must have ended before its number is used, as the number of a live process would
    // make the lock look held.
    ASSERT_TRUE(EndedCleanly(AwaitEnd(gone, QStringLiteral("true"), 30000)));
    SingleInstanceGuard guard(CashierMutexName, dir.path());
    QFile stale(guard.LockFilePath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Three lines: process number, program name and host name. The host is this machine, so the
    // number refers to a process here.
    stale.write(QByteArray::number(deadPid) + "\nQuillon\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    EXPECT_TRUE(guard.TryAcquire());
}

TEST(StartupTest, ComponentShippedBesideTheProgramRegisters)
{
    EXPECT_EQ(RegisterComponent(BuiltProgramFolder() + ComponentFileName), ComponentRegistration::Registered);
    EXPECT_TRUE(RegisterComponentFile(BuiltProgramFolder()));
}

TEST(StartupTest, ComponentMissingOrFailingEndsTheStartWithItsMessage)
{
    QTemporaryDir empty;
    QTemporaryDir notALibrary;
    QFile junk(notALibrary.filePath(ComponentFileName));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    const QString failing = QCoreApplication::applicationDirPath() + QStringLiteral("/failing-component/");

    // Each folder is tried twice: the inner function reports the kind of failure, and the outer
    // one shows the matching message and returns false.
    struct Case {
        QString folder;
        ComponentRegistration result;
        QString message;
    };
    // An absent file counts as missing, while a file that is there but cannot be loaded as a
    // library counts as failed.
    const QList<Case> cases{
        {empty.path() + u'/', ComponentRegistration::Missing, ComponentMissingText},
        {failing, ComponentRegistration::Failed, ComponentFailedText},
        {notALibrary.path() + u'/', ComponentRegistration::Failed, ComponentFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(RegisterComponent(c.folder + ComponentFileName), c.result);
        QString seen;
        AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
        EXPECT_FALSE(RegisterComponentFile(c.folder));
        EXPECT_EQ(seen, c.message);
    }
}

}  // namespace
