/*
 * Checks how a station's settings are kept in System.ini and how the windows that edit them
 * behave. A window test builds its window on an ini or on fdm, fills the widgets, triggers the
 * save and then reads the same ini through StationSettings or looks at the window itself. The
 * answer to a message box is queued with AnswerModals before the press that raises the box,
 * because the box holds up that call until it is closed. The database tests also read ends, which
 * tells whether a save asked for the program to end.
 */
#include "../LoginTestSupport.h"
#include "settings/StationSettings.h"
#include "devices/TFICsz.h"
#include "settings/TFbjqyxz.h"
#include "settings/TFsydxz.h"
#include "settings/TFsydyj.h"
#include "settings/TFxtsp.h"
#include "settings/TFxtsrf.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>

namespace {

TEST(SettingsTest, StationSettingsAreKeptInSystemIni)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("System.ini"));
    {
        SystemIni ini(path);
        StationSettings settings(ini);
        EXPECT_EQ(settings.StationCode(), QStringLiteral("0000"));
        EXPECT_EQ(settings.AreaCode(), QStringLiteral("0000"));
        EXPECT_EQ(settings.CardReaderKind(), -1);
        EXPECT_EQ(settings.CardReaderPort(), 0);
        EXPECT_EQ(settings.CardReaderBaud(), 9600);
        EXPECT_FALSE(settings.AllChinese());
        settings.SetStationCode(QStringLiteral("0002"));
        settings.SetAreaCode(QStringLiteral("0003"));
        settings.SetCardReader(2, 8, 115200);
        // The flag given with the input method is what AllChinese() returns later, so this one
        // call changes both values from their defaults.
        EXPECT_TRUE(settings.SetInputMethod(QStringLiteral("fcitx5"), true));
        settings.SetCheckoutPrinter(QStringLiteral("POS80"));
    }
    // A second SystemIni on the same path, made after the first has gone out of scope, so the
    // values come from the file and not from the object that was written to.
    SystemIni reread(path);
    const StationSettings settings(reread);
    EXPECT_EQ(settings.StationCode(), QStringLiteral("0002"));
    EXPECT_EQ(settings.AreaCode(), QStringLiteral("0003"));
    EXPECT_EQ(settings.CardReaderKind(), 2);
    EXPECT_EQ(settings.CardReaderPort(), 8);
    EXPECT_EQ(settings.CardReaderBaud(), 115200);
    EXPECT_EQ(settings.InputMethod(), QStringLiteral("fcitx5"));
    EXPECT_TRUE(settings.AllChinese());
    EXPECT_EQ(settings.CheckoutPrinter(), QStringLiteral("POS80"));
    // The keys other code reads.
    EXPECT_EQ(reread.readString(QStringLiteral("sydbm"), {}, QStringLiteral("sydbm")), QStringLiteral("0002"));
    // These keys are a contract with other readers: renaming one inside StationSettings would
    // still pass the getter checks above, and fail here.
    EXPECT_EQ(reread.readString(QStringLiteral("GXsrf")), QStringLiteral("fcitx5"));
    EXPECT_EQ(reread.readInt(QStringLiteral("ICLX"), -1, QStringLiteral("ICLX")), 2);
}

// Each block opens a new window on the same ini, so a later block starts from what the earlier one
// saved. The stored kind counts the check boxes from 0 and is -1 for none.
TEST(SettingsTest, CardReaderWindow)
{
    QTemporaryDir dir;
    SystemIni ini(dir.filePath(QStringLiteral("System.ini")));
    StationSettings settings(ini);
    {
        // Nothing chosen yet: no kind checked, and saving without one keeps -1; USB is port 8.
        TFICsz window(ini);
        for (QCheckBox* box : {window.RzCheckBox1, window.RzCheckBox2, window.RzCheckBox3, window.RzCheckBox4})
            EXPECT_FALSE(box->isChecked());
        window.RzComboBox1->setCurrentText(QStringLiteral("USB"));
        window.RzBitBtn1Click();
        EXPECT_EQ(settings.CardReaderKind(), -1);
        EXPECT_EQ(settings.CardReaderPort(), 8);
    }
    {
        // D3 after the contact reader leaves both checked; the first checked one is kept.
        TFICsz window(ini);
        window.RzCheckBox1->click();
        window.RzCheckBox4->click();
        EXPECT_TRUE(window.RzCheckBox1->isChecked());
        EXPECT_TRUE(window.RzCheckBox4->isChecked());
        // The second box does clear the first, unlike the fourth. Clicking the first again then
        // makes it the first checked box, which is saved as kind 0.
        window.RzCheckBox2->click();
        EXPECT_FALSE(window.RzCheckBox1->isChecked());
        window.RzCheckBox1->click();
        window.RzBitBtn1Click();
        EXPECT_EQ(settings.CardReaderKind(), 0);
    }
    {
        TFICsz window(ini);
        EXPECT_TRUE(window.RzCheckBox1->isChecked());
        // One number is stored for the kind, so a pair of checked boxes does not survive a
        // reopening: kind 0 brings back the first box and not the fourth.
        EXPECT_FALSE(window.RzCheckBox4->isChecked());
        // The last two characters are the letter O, not zero, so the text is no number. The save
        // must stop at the message, keep 9600 and leave the window unaccepted.
        window.RzEdit1->setText(QStringLiteral("96OO"));
        QString seen;
        AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
        window.RzBitBtn1Click();
        EXPECT_EQ(seen, QStringLiteral("请设置正确的波特率！"));
        EXPECT_EQ(settings.CardReaderBaud(), 9600);
        EXPECT_NE(window.result(), QDialog::Accepted);
    }
}

class SettingsWindowTest : public DbTest {
protected:
    // Counts the requests to end the program, so a test can tell a save that needs a restart from
    // one that takes effect at once.
    ProgramEndRecorder ends;
};
DB_TEST_SUITE(SettingsWindowTest);

TEST_P(SettingsWindowTest, StationChoiceEndsTheProgramAndAreaChoiceActsAtOnce)
{
    fdm->Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc) VALUES ('0002', '二楼')"));
    fdm->Run(QStringLiteral("INSERT INTO Area (qybm, qymc) VALUES ('0005', 'VIP区')"));
    StationSettings settings(fdm->Ini());
    {
        // The window is given the code and shows the name: 0002 selects 二楼, and saving writes the
        // code back, not the name.
        TFsydxz window(*fdm, QStringLiteral("0002"));
        EXPECT_EQ(window.RzComboBox1->currentText(), QStringLiteral("二楼"));
        QString seen;
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
        window.RzBitBtn1Click();
        EXPECT_EQ(seen, QStringLiteral("保存成功，重启后生效！"));
        EXPECT_EQ(settings.StationCode(), QStringLiteral("0002"));
        EXPECT_EQ(ends.requests, 1);
    }
    // The window changes this variable of the caller as well as the ini, which is how the new area
    // acts without a restart.
    QString area = QStringLiteral("0000");
    TFbjqyxz window(*fdm, area);
    EXPECT_EQ(window.RzComboBox1->currentText(), QStringLiteral("默认区域"));
    window.RzComboBox1->setCurrentText(QStringLiteral("VIP区"));
    window.RzBitBtn1Click();
    EXPECT_EQ(area, QStringLiteral("0005"));
    EXPECT_EQ(settings.AreaCode(), QStringLiteral("0005"));
    // Still 1 from the station save above: the area save added no request of its own.
    EXPECT_EQ(ends.requests, 1);
}

TEST_P(SettingsWindowTest, ScreenLockOpensOnlyWithTheOperatorsPassword)
{
    AddOperator(*fdm, QStringLiteral("1001"), QStringLiteral("secret"));
    TFxtsp lock(*fdm, QStringLiteral("1001"));
    lock.show();
    // A lock that could be closed or dismissed would be no lock. close() is the window's close
    // request and reject() is what Escape calls in a dialog; both must leave it showing.
    EXPECT_FALSE(lock.close());
    lock.reject();
    EXPECT_TRUE(lock.isVisible());

    lock.RzEdit1->setText(QStringLiteral("wrong"));
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    lock.RzBitBtn1->click();
    EXPECT_EQ(seen, QStringLiteral("用户密码错误！"));
    EXPECT_FALSE(lock.Unlocked());
    EXPECT_TRUE(lock.isVisible());

    // Blanks around the typed password are ignored, so " secret " opens the lock that "wrong" left
    // shut.
    lock.RzEdit1->setText(QStringLiteral(" secret "));
    lock.RzBitBtn1->click();
    EXPECT_TRUE(lock.Unlocked());
    EXPECT_FALSE(lock.isVisible());
    // Unlocking leaves a log entry under the operator's number, with xtrz_lb left null rather than
    // filled with some default.
    QSqlQuery q = fdm->Run(QStringLiteral("SELECT xtrz_Czy, xtrz_lb FROM xtrz WHERE xtrz_nr = '锁屏后进入系统'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1001"));
    EXPECT_TRUE(q.value(1).isNull());
}

TEST_P(SettingsWindowTest, ScreenLockOfAStoppedOperatorStaysShut)
{
    fdm->Run(QStringLiteral("UPDATE Users SET user_ztmc = '停用' WHERE user_bh = 'Admin'"));
    TFxtsp lock(*fdm, QStringLiteral("Admin"));
    lock.show();
    QString seen;
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    lock.RzBitBtn1->click();
    // The message names the stopped account and not a wrong password, which shows that the
    // operator's status is what kept the lock shut.
    EXPECT_EQ(seen, QStringLiteral("当前用户已被停用！"));
    EXPECT_FALSE(lock.Unlocked());
}

TEST_P(SettingsWindowTest, ASettingThatCannotBeWrittenSaysSo)
{
    fdm->Run(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc) VALUES ('0002', '二楼')"));
    // From here on nothing can be written where System.ini belongs.
    ASSERT_TRUE(QFile::remove(exeDir() + QStringLiteral("System.ini")));
    // A directory under the file's name blocks the path: it can neither be opened for writing as a
    // file nor be replaced by renaming a file onto it. Unlike a read-only file, this also holds
    // when the tests run as root.
    ASSERT_TRUE(QDir(exeDir()).mkdir(QStringLiteral("System.ini")));
    QString area = QStringLiteral("0000");

    struct Case {
        const char* window;
        const char* button;  // of the box that tells
        std::function<int()> save;  // presses save; the window's result
    };
    // Each entry builds its window when called and not when the list is made, so one window's
    // failed save is over before the next window exists.
    const QList<Case> cases{
        {"TFsydxz", "SpeedButton1", [&] { TFsydxz w(*fdm, QStringLiteral("0002")); w.RzBitBtn1Click(); return w.result(); }},
        {"TFbjqyxz", "SpeedButton1", [&] { TFbjqyxz w(*fdm, area); w.RzBitBtn1Click(); return w.result(); }},
        {"TFICsz", "OK", [&] { TFICsz w(fdm->Ini()); w.RzBitBtn1Click(); return w.result(); }},
        {"TFxtsrf", "OK", [&] { TFxtsrf w(fdm->Ini()); w.RzBitBtn1Click(); return w.result(); }},
        {"TFsydyj", "OK", [&] { TFsydyj w(fdm->Ini()); w.RzBitBtn1Click(); return w.result(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QString seen;
        AnswerModals({ClickButton(QString::fromLatin1(c.button), &seen)});
        EXPECT_NE(c.save(), int(QDialog::Accepted));
        // The queued answer must have been used up. One left over would mean that no box appeared,
        // and it would answer the box of the next case instead.
        EXPECT_EQ(PendingModalActions(), 0);
        EXPECT_EQ(seen, QStringLiteral("保存失败！"));
    }
    EXPECT_EQ(ends.requests, 0);  // the station choice does not end the program on a failed save
    EXPECT_EQ(area, QStringLiteral("0000"));
}

TEST_P(SettingsWindowTest, ScreenLockCoversTheWholeScreenAboveTheProgram)
{
    QWidget program;
    program.resize(400, 300);
    program.show();
    // The lock has the program window as parent, yet must be a window of its own: a plain child
    // would be clipped to the parent's 400 by 300.
    TFxtsp lock(*fdm, QStringLiteral("Admin"), &program);
    lock.show();
    EXPECT_TRUE(lock.isWindow());
    EXPECT_TRUE(lock.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(lock.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(lock.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(lock.isModal());
    // The screen the program is on counts, which need not be the primary one. Without a frame the
    // lock's outer rectangle equals the screen exactly.
    const QRect screen = program.screen()->geometry();
    EXPECT_EQ(lock.frameGeometry(), screen);
    EXPECT_TRUE(lock.frameGeometry().contains(program.frameGeometry()));
}

}  // namespace
