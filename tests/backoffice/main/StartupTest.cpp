/*
 * Checks what can stop the back office before its main window appears: no display, a copy already
 * running, or a component that is missing or fails to register. The refusals are shown in modal
 * messages, so their answers are queued before the call that is expected to refuse.
 */
#include "app/ComponentRegistration.h"
#include "app/SingleInstance.h"
#include "support/ModalHelper.h"
#include "support/ProgramProbe.h"
#include "support/ProgramWithoutDisplay.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(BackOfficeStartupTest, WithoutADisplayTheBackOfficeEndsAtOnceSayingHowToRunIt)
{
    ExpectEndWithoutDisplay(QStringLiteral("Marrowby"));
}

TEST(BackOfficeStartupTest, TheFileDialogRuleIsInForceFromTheStart)
{
    ExpectTheFileDialogRuleFromTheStart(QStringLiteral("Marrowby"));
}

TEST(BackOfficeStartupTest, SecondCopyIsRefusedAndTheCashierDoesNotCount)
{
    QTemporaryDir dir;
    // All guards share one folder, so only the mutex name separates the programs. The cashier's
    // and the first guard must stay alive until the end, as they hold what the second is tested
    // against.
    SingleInstanceGuard cashier(CashierMutexName, dir.path());
    ASSERT_TRUE(cashier.TryAcquire());
    SingleInstanceGuard first(BackOfficeMutexName, dir.path());
    EXPECT_TRUE(TakeSingleInstance(first));

    SingleInstanceGuard second(BackOfficeMutexName, dir.path());
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    EXPECT_FALSE(TakeSingleInstance(second));
    EXPECT_EQ(seen, QStringLiteral("程序已经运行,请稍后！"));
    EXPECT_EQ(PendingModalActions(), 0);
}

TEST(BackOfficeStartupTest, MissingOrFailingComponentEndsTheStart)
{
    QTemporaryDir empty;
    const QString failing = QCoreApplication::applicationDirPath() + QStringLiteral("/failing-component/");
    // An empty folder and a component that fails give different messages; the failing one must lie
    // beside the test program.
    const QList<std::pair<QString, QString>> cases{
        {empty.path() + u'/', QStringLiteral("文件丢失,请重新安装程序！")},
        {failing, QStringLiteral("注册失败,请重新安装程序！")},
    };
    for (const auto& [folder, message] : cases) {
        SCOPED_TRACE(folder.toStdString());
        QString seen;
        AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
        EXPECT_FALSE(RegisterComponentFile(folder));
        EXPECT_EQ(seen, message);
    }
}

}  // namespace
