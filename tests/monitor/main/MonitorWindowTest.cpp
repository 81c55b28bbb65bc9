/*
 * Checks the monitor's window from the user's side, then how the program starts. The window tests
 * put a TFmain over the fixture's data module, press its buttons by object name and look at the
 * page shown, the log folder, the timers and the requests to end the program. A restore leads to
 * the locked page, and Admin's password checked against Users leads on to the log page. Where a
 * click opens a modal message, its answer is queued first, because the click does not return until
 * the message is closed. The MonitorStartTest cases need no database fixture and cover the
 * display, the one-instance guard and a failed connect.
 */
#include "../MonitorFixture.h"
#include "app/SingleInstance.h"
#include "app/WindowPlacement.h"
#include "app/Startup.h"
#include "data/PasswordHash.h"
#include "main/AdminLogin.h"
#include "main/BillingMonitor.h"
#include "main/MonitorLog.h"
#include "main/TFmain.h"
#include "support/ModalHelper.h"
#include "support/ProgramEndRecorder.h"
#include "support/ProgramProbe.h"
#include "support/ProgramWithoutDisplay.h"
#include "sweep/TimedChargeSweep.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

namespace {

class MonitorWindowTest : public MonitorTest {
protected:
    // Stores the hash, as the check compares against a hash and not the plain text. It is an
    // UPDATE, so the Admin row must already be there.
    void setAdminPassword(const QString& plain)
    {
        fdm->Run(QStringLiteral("UPDATE Users SET user_pass = ? WHERE user_bh = 'Admin'"), {HashPassword(plain)});
    }
    // The sweep is moved into the monitor and the monitor into the window, so the window's end
    // takes both with it. They work on the fixture's fdm and clock, so a window must not outlive
    // the test body.
    std::unique_ptr<TFmain> makeWindow()
    {
        auto sweep = std::make_unique<TimedChargeSweep>(*fdm, clock);
        return std::make_unique<TFmain>(*fdm, std::make_unique<BillingMonitor>(*fdm, std::move(sweep)));
    }
    // Gives null when no child has both this type and this object name; a renamed widget shows up
    // here and not at compile time.
    template <typename T> T* find(TFmain& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }
    FixedClock clock;
};

TEST_P(MonitorWindowTest, AdminsPasswordIsCheckedTrimmedAndAMissingAdminAdmitsNobody)
{
    setAdminPassword(QStringLiteral("Ab1"));
    struct Case { const char* typed; bool admitted; };
    // Blanks around the password are dropped, but case counts: "  Ab1 " passes and "ab1" does not.
    for (const Case c : {Case{"Ab1", true}, Case{"  Ab1 ", true}, Case{"ab1", false}, Case{"", false}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(AdminPasswordMatches(*fdm, QString::fromLatin1(c.typed)), c.admitted);
    }
    fdm->Run(QStringLiteral("DELETE FROM Users WHERE user_bh = 'Admin'"));
    // With no Admin row there is no hash to compare with, and an empty entry must not count as
    // equal to that nothing.
    EXPECT_FALSE(AdminPasswordMatches(*fdm, QString()));
    EXPECT_FALSE(AdminPasswordMatches(*fdm, QStringLiteral("Ab1")));
}

TEST_P(MonitorWindowTest, EveryRestoreAsksForThePasswordBeforeTheLogPage)
{
    setAdminPassword(QStringLiteral("Ab1"));
    std::unique_ptr<TFmain> w = makeWindow();
    EXPECT_EQ(w->windowTitle(), "洗浴计费监控");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    w->Restore();
    auto* password = find<QLineEdit>(*w, "RzEdit1");
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(w->LogPageShown());

    password->setText(QStringLiteral("wrong"));
    QString seen;
    // Queued before the click: click() runs the message's own event loop and comes back after OK.
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    find<QPushButton>(*w, "RzBitBtn8")->click();
    EXPECT_EQ(seen, "密码错误,请联系系统管理员！");
    EXPECT_FALSE(w->LogPageShown());

    // The leading blank shows that the button trims as AdminPasswordMatches does.
    password->setText(QStringLiteral(" Ab1"));
    find<QPushButton>(*w, "RzBitBtn8")->click();
    EXPECT_TRUE(w->LogPageShown());

    find<QPushButton>(*w, "RzBitBtn6")->click();  // 监控最小化
    w->Restore();
    QCoreApplication::processEvents();  // the window's state change comes in after the restore
    EXPECT_FALSE(w->LogPageShown());
    EXPECT_TRUE(password->text().isEmpty());  // Return alone opens nothing

    // A wrong password typed, the window hidden and shown: the box is empty again.
    password->setText(QStringLiteral("wrong"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    find<QPushButton>(*w, "RzBitBtn8")->click();
    // The refused text stays and is selected, so the next key typed replaces it.
    EXPECT_EQ(password->text(), "wrong");
    EXPECT_EQ(password->selectedText(), "wrong");
    // Hidden with the wrong text still in the box, so it is the way back that has to clear it.
    w->MinimiseToTray();
    w->Restore();
    QCoreApplication::processEvents();
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_FALSE(w->LogPageShown());
}

TEST_P(MonitorWindowTest, TheLockedPageSaysWhatTheWindowIsAndThatAdminsPasswordOpensIt)
{
    std::unique_ptr<TFmain> w = makeWindow();
    // A child of a hidden window is not visible, so the window must be shown before isVisible()
    // can say anything about the label.
    w->Restore();
    auto* about = find<QLabel>(*w, "AboutLabel");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->text().contains("洗浴计费监控")) << about->text().toStdString();
    EXPECT_TRUE(about->text().contains("Admin")) << about->text().toStdString();
    EXPECT_TRUE(about->text().contains("密码")) << about->text().toStdString();
    w->hide();
}

TEST_P(MonitorWindowTest, TheLogIsSavedUnderLogNamedAfterTheLocalTimeAndExitAsksFirst)
{
    std::unique_ptr<TFmain> w = makeWindow();
    w->AppendLog(QStringLiteral("手牌A01 计费失败"));
    const QDateTime when(QDate(2024, 3, 1), QTime(9, 5, 7));
    // Two digits for each part: 09:05:07 on 1 March 2024 becomes 24年03月01日09点05分07秒, so the names
    // sort by time within a century.
    EXPECT_TRUE(MonitorLogFilePath(fdm->ExeDir, when).endsWith(QStringLiteral("/LOG/24年03月01日09点05分07秒的计费日志.txt")));

    find<QPushButton>(*w, "RzBitBtn5")->click();
    // The name carries the moment of the click, hence the pattern. ExeDir ends with its own slash,
    // so LOG is appended directly.
    const QStringList saved = QDir(fdm->ExeDir + QStringLiteral("LOG")).entryList({QStringLiteral("*的计费日志.txt")});
    ASSERT_EQ(saved.size(), 1);
    QFile file(fdm->ExeDir + QStringLiteral("LOG/") + saved.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("手牌A01 计费失败")));
    // Owner-only, as the backups, the folder too.
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(file.permissions() & others, QFile::Permissions());
    EXPECT_EQ(QFile::permissions(fdm->ExeDir + QStringLiteral("LOG")) & others, QFile::Permissions());
    // Saving empties the memo, so a second save does not write the same lines again.
    EXPECT_TRUE(find<QPlainTextEdit>(*w, "RzMemo1")->toPlainText().isEmpty());

    // Counts the requests to end: No must leave the count at 0, and Yes must bring it to 1 with
    // both timers stopped, so that no tick starts work while the program ends.
    ProgramEndRecorder ends;
    AnswerModals({ClickButton(QStringLiteral("No"))});
    find<QPushButton>(*w, "RzBitBtn7")->click();
    EXPECT_EQ(ends.requests, 0);
    AnswerModals({ClickButton(QStringLiteral("Yes"))});
    find<QPushButton>(*w, "RzBitBtn7")->click();
    EXPECT_EQ(ends.requests, 1);
    EXPECT_FALSE(w->Monitor().Timer1().isActive());
    EXPECT_FALSE(w->Monitor().Timer2().isActive());
}

// The title bar's close on a desktop without a tray: the window stays on the task bar, locked,
// and the monitor goes on; its log page is reached again with Admin's password.
TEST_P(MonitorWindowTest, WithoutATrayTheTitleBarsCloseKeepsTheWindowReachable)
{
    // The case rests on there being no tray; on a desktop with one the test stops here.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    setAdminPassword(QStringLiteral("Ab1"));
    std::unique_ptr<TFmain> w = makeWindow();
    w->Start();
    w->Restore();
    find<QLineEdit>(*w, "RzEdit1")->setText(QStringLiteral("Ab1"));
    w->RzBitBtn8Click();
    ASSERT_TRUE(w->LogPageShown());

    ProgramEndRecorder ends;
    // close() returns false when the window refuses the close event. The window is minimised
    // instead of hidden, since without a tray icon a hidden window could not be brought back.
    EXPECT_FALSE(w->close()) << "the close is refused";
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMinimized());
    EXPECT_FALSE(w->LogPageShown());
    EXPECT_TRUE(w->Monitor().Timer1().isActive());
    EXPECT_EQ(ends.requests, 0);
    w->Restore();
    EXPECT_FALSE(w->isMinimized());
}

// The monitor's window opens in the middle of the screen; its message opens centred over it,
// wherever the window stands.
TEST_P(MonitorWindowTest, TheWindowOpensInTheScreensMiddleAndItsMessagesOverIt)
{
    // Installed before the window exists and declared ahead of it, so the rule is in force for the
    // window and its message and goes after them.
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    setAdminPassword(QStringLiteral("Ab1"));
    std::unique_ptr<TFmain> w = makeWindow();
    w->Restore();
    // The geometry is compared once the window is really on screen; before that the position may
    // not be settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Centres are whole pixels, so an odd and an even size can differ by one in each direction,
    // two in all.
    EXPECT_LE((w->geometry().center() - screen.center()).manhattanLength(), 2) << w->x() << ',' << w->y();
    // geometry() leaves out the window frame; the margins make sure the frame fits on the screen
    // as well.
    EXPECT_TRUE(screen.contains(w->geometry().marginsAdded(FrameAllowance)));

    // Moved off the middle, so a message centred on the screen instead of the window would fail
    // below.
    w->setGeometry(40, 300, w->width(), w->height());
    find<QLineEdit>(*w, "RzEdit1")->setText(QStringLiteral("wrong"));
    QRect shown;
    QString seen;
    // The geometry is taken before the click, as the click closes the message.
    AnswerModals({[&](QWidget* modal) {
        shown = modal->geometry();
        ClickButton(QStringLiteral("OK"), &seen)(modal);
    }});
    find<QPushButton>(*w, "RzBitBtn8")->click();
    EXPECT_EQ(seen, "密码错误,请联系系统管理员！");
    EXPECT_LE((shown.center() - w->geometry().center()).manhattanLength(), 2) << shown.x() << ',' << shown.y();
    w->hide();
}

DB_TEST_SUITE(MonitorWindowTest);

TEST(MonitorStartTest, WithoutADisplayTheMonitorEndsAtOnceSayingHowToRunIt)
{
    ExpectEndWithoutDisplay(QStringLiteral("Fennick"));
}

// The monitor opens no file dialog of its own; the rule holds all the same for any Qt makes.
TEST(MonitorStartTest, TheFileDialogRuleIsInForceFromTheStart)
{
    ExpectTheFileDialogRuleFromTheStart(QStringLiteral("Fennick"));
}

// Cashier and monitor use different names in the same folder, so the cashier's guard does not keep
// the first monitor out. The second monitor asks for a name that is still held.
TEST(MonitorStartTest, OneMonitorPerMachineBesideTheCashier)
{
    QTemporaryDir dir;
    SingleInstanceGuard cashier(CashierMutexName, dir.path());
    ASSERT_TRUE(cashier.TryAcquire());
    SingleInstanceGuard first(MonitorMutexName, dir.path());
    EXPECT_TRUE(TakeSingleInstance(first));

    SingleInstanceGuard second(MonitorMutexName, dir.path());
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    EXPECT_FALSE(TakeSingleInstance(second));
    EXPECT_EQ(seen, "程序已经运行,请稍后！");
}

TEST(MonitorStartTest, AFailedConnectOpensTheClientDialogAndGivingUpEndsOnlyThisProgram)
{
    // The inner block ends the ini object before the data module is made, so the settings are on
    // disk when it looks for them.
    QTemporaryDir dir;
    {
        SystemIni ini(dir.path() + QStringLiteral("/System.ini"));
        DbSettings unreachable;
        unreachable.kind = DbKind::Postgres;
        unreachable.server = QStringLiteral("127.0.0.1");
        // Port 1 on the local machine normally has no listener, so the connect fails without any
        // network.
        unreachable.port = 1;
        unreachable.write(ini);
        ini.flush();
    }
    TFdm module(dir.path() + u'/');
    ProgramEndRecorder ends;
    QString caption;
    // Giving up is pressing RzBitBtn2. The caption is read first, while the dialog is still open.
    AnswerModals({[&](QWidget* modal) {
        caption = modal->windowTitle();
        modal->findChild<QPushButton*>(QStringLiteral("RzBitBtn2"))->click();
    }});
    EXPECT_FALSE(ConnectDataModule(module, QStringLiteral("客户端数据库配置")));
    EXPECT_EQ(caption, "客户端数据库配置");
    EXPECT_EQ(ends.requests, 1);
}

}  // namespace
