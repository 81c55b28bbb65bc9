/*
 * Tests the operator login against a test database on three levels. The service tests call
 * LoginService directly and compare its result codes, the form tests drive the TFlogin form of a
 * lone station by buttons and keys, and the station tests let two stations in one process ask each
 * other over loopback before a login passes. What a login did is read from the form, the main
 * window, its messenger, the log table xtrz and the recorded requests to end the program. The tips
 * are modal, so an answer has to be queued before the click that raises one.
 */
#include "../LoginTestSupport.h"
#include "app/WindowPlacement.h"
#include "login/LoginService.h"
#include "login/TFczyyz.h"
#include "login/TFlogin.h"
#include "support/LoginForm.h"
#include "login/LoginState.h"
#include "login/OperatorRights.h"
#include "main/TFmain.h"
#include "support/DbFixture.h"
#include "support/ModalHelper.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

class LoginServiceTest : public DbTest {};
DB_TEST_SUITE(LoginServiceTest);

TEST_P(LoginServiceTest, OperatorChecks)
{
    AddOperator(*fdm, QStringLiteral("1001"), QStringLiteral("abc"));
    AddOperator(*fdm, QStringLiteral("1002"), QStringLiteral("abc"), QStringList{}, QStringLiteral("停用"));
    // The blank after the state is deliberate: the state is compared as stored, so "可用 " does not
    // count as "可用" and 1003 is refused as stopped.
    AddOperator(*fdm, QStringLiteral("1003"), QStringLiteral("abc"), QStringList{}, QStringLiteral("可用 "));
    // Written directly, so that user_pass holds exactly this literal and not what AddOperator
    // makes of a password.
    fdm->Run(QStringLiteral("INSERT INTO Users (user_bh, user_mc, user_ztmc, user_pass) VALUES ('1004', 'x', "
                            "'可用', '')"));
    struct Case {
        const char* code;
        const char* password;
        OperatorCheck expected;
    };
    // Blanks around the typed code and password are dropped before the check: " abc " passes for
    // 1001 just as "abc" does, and a code of two blanks counts as empty, not as unknown. The row
    // with quotes has to come back as an unknown operator, which shows that the code is matched as
    // text and not run as part of the SQL.
    const Case cases[] = {
        {"Admin", "", OperatorCheck::Ok},
        {" Admin ", "  ", OperatorCheck::Ok},
        {"Admin", "x", OperatorCheck::WrongPassword},
        {"1001", "abc", OperatorCheck::Ok},
        {"1001", " abc ", OperatorCheck::Ok},
        {"1001", "", OperatorCheck::WrongPassword},
        {"1001", "abd", OperatorCheck::WrongPassword},
        {"1002", "abc", OperatorCheck::StoppedOperator},
        {"1003", "abc", OperatorCheck::StoppedOperator},
        {"1004", "", OperatorCheck::Ok},
        {"1004", "abc", OperatorCheck::WrongPassword},
        {"9999", "", OperatorCheck::UnknownOperator},
        {"  ", "", OperatorCheck::EmptyCode},
        {"' OR '1'='1", "", OperatorCheck::UnknownOperator},
    };
    LoginService service(*fdm);
    for (const Case& c : cases) {
        // The rows share one EXPECT line, so the trace tells which code and password failed.
        SCOPED_TRACE(std::string(c.code) + "/" + c.password);
        EXPECT_EQ(service.CheckOperator(QString::fromUtf8(c.code), QString::fromUtf8(c.password)), c.expected);
    }
    // Admin, who is there without being added, plus the four above make 5. The stopped operators
    // 1002 and 1003 are therefore listed too, although they cannot log in.
    const QList<OperatorEntry> operators = service.Operators();
    EXPECT_EQ(operators.size(), 5);
}

// One call of LoadOperatorRights fills the whole LoginState: the rights, the operator's code, the
// scratch table's name and the parameters read from xtcs.
TEST_P(LoginServiceTest, RightsAndParametersLoadOnce)
{
    AddOperator(*fdm, QStringLiteral("1001"), QString(), QStringList{QStringLiteral("zjxf"), QStringLiteral("gdfk")});
    // std::nullopt leaves the operator without a rights row. That differs from an empty
    // QStringList, which gives a row with no right set.
    AddOperator(*fdm, QStringLiteral("1002"), QString(), std::nullopt);
    // Rows that are already there would decide the result, so the three parameters are removed
    // first. Two are put back with known values, and QT_KFGL stays missing on purpose.
    fdm->Run(QStringLiteral("DELETE FROM xtcs WHERE code IN ('SYZF', 'HYJFBZ', 'QT_KFGL')"));
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES ('SYZF', 1)"));
    fdm->Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue, Bitvalue) VALUES ('HYJFBZ', 20, 1)"));

    LoginService service(*fdm);
    LoginState state;
    // Preset to true, so that the false expected below can only come from the load: a missing
    // parameter row has to overwrite the old value, not leave it standing.
    state.StockKeeping = true;
    ASSERT_TRUE(service.LoadOperatorRights(QStringLiteral("1001"), state));
    EXPECT_TRUE(state.OperatorRights.zjxf);
    EXPECT_TRUE(state.OperatorRights.gdfk);
    EXPECT_FALSE(state.OperatorRights.sfjz);
    EXPECT_EQ(state.OperatorCode, QStringLiteral("1001"));
    // The name is "Ls" followed by the operator's code, so 1001 gives "Ls1001".
    EXPECT_EQ(state.ScratchTableName, QStringLiteral("Ls1001"));
    EXPECT_EQ(state.DirtyRoomSetting, 1);
    // HYJFBZ feeds two fields from one row: Intvalue 20 becomes MoneyPerPoint and Bitvalue 1
    // becomes PointsEnabled.
    EXPECT_EQ(state.MoneyPerPoint, 20);
    EXPECT_TRUE(state.PointsEnabled);
    EXPECT_FALSE(state.StockKeeping);  // no QT_KFGL row

    // The state still holds the rights of 1001, with zjxf true. A failed load has to clear them,
    // or 1002 would work on with the rights of the operator before.
    EXPECT_FALSE(service.LoadOperatorRights(QStringLiteral("1002"), state));
    EXPECT_FALSE(state.OperatorRights.zjxf);

    // Every right the front desk loads is a column of the table.
    ASSERT_TRUE(service.LoadOperatorRights(QStringLiteral("Admin"), state));
    // Flag finds the field by its column name and its result is dereferenced at once, so a name in
    // Columns() needs a field behind it. Admin is expected to hold them all.
    for (const QString& column : OperatorRights::Columns())
        EXPECT_TRUE(*state.OperatorRights.Flag(column)) << column.toStdString();
}

// The refusals come first and the old password is tried after them, so a refusal that changed the
// stored value would show before the real change is made.
TEST_P(LoginServiceTest, PasswordChangeStoresANewHash)
{
    AddOperator(*fdm, QStringLiteral("1001"), QStringLiteral("old"));
    LoginService service(*fdm);
    const auto change = [&](const char* oldPw, const char* newPw, const char* confirm) {
        return service.ChangePassword(QStringLiteral("1001"), QString::fromUtf8(oldPw), QString::fromUtf8(newPw),
                                      QString::fromUtf8(confirm));
    };
    // The new password is trimmed before it is tested for being empty, so two blanks are refused
    // although both entries agree.
    EXPECT_EQ(change("old", "  ", "  "), PasswordChange::EmptyNew);
    EXPECT_EQ(change("old", "new", "neu"), PasswordChange::Mismatch);
    EXPECT_EQ(change("wrong", "new", "new"), PasswordChange::WrongOld);
    EXPECT_EQ(service.CheckOperator(QStringLiteral("1001"), QStringLiteral("old")), OperatorCheck::Ok);

    // All three entries are trimmed: " old" matches the stored password, and "new " and " new"
    // agree with each other. The login below then works with plain "new".
    EXPECT_EQ(change(" old", "new ", " new"), PasswordChange::Changed);
    const QString stored = fdm->Scalar(QStringLiteral("SELECT user_pass FROM Users WHERE user_bh = '1001'")).toString();
    // Whatever form the stored value has, the typed password must not be readable in it.
    EXPECT_FALSE(stored.contains(QStringLiteral("new")));
    EXPECT_EQ(service.CheckOperator(QStringLiteral("1001"), QStringLiteral("new")), OperatorCheck::Ok);
    EXPECT_EQ(service.CheckOperator(QStringLiteral("1001"), QStringLiteral("old")), OperatorCheck::WrongPassword);
}

// An authoriser needs more than a valid password. The refund flag reports the right xftd: 1002 has
// a rights row without it and is verified with refund false, while 1003 has no rights row and is
// refused as unknown although the operator exists.
TEST_P(LoginServiceTest, AuthoriserNeedsRightsRowAndRefundRight)
{
    AddOperator(*fdm, QStringLiteral("1001"), QStringLiteral("pw"), QStringList{QStringLiteral("xftd")});
    AddOperator(*fdm, QStringLiteral("1002"), QStringLiteral("pw"), QStringList{});
    AddOperator(*fdm, QStringLiteral("1003"), QStringLiteral("pw"), std::nullopt);
    LoginService service(*fdm);
    bool refund = false;
    EXPECT_EQ(service.VerifyAuthoriser(QStringLiteral("1001"), QStringLiteral(" pw"), refund), OperatorCheck::Ok);
    EXPECT_TRUE(refund);
    // The flag is still true from 1001 here, so the false below shows that the call writes it in
    // both directions.
    EXPECT_EQ(service.VerifyAuthoriser(QStringLiteral("1002"), QStringLiteral("pw"), refund), OperatorCheck::Ok);
    EXPECT_FALSE(refund);
    EXPECT_EQ(service.VerifyAuthoriser(QStringLiteral("1003"), QStringLiteral("pw"), refund),
              OperatorCheck::UnknownOperator);
    EXPECT_EQ(service.VerifyAuthoriser(QStringLiteral("1001"), QStringLiteral("x"), refund),
              OperatorCheck::WrongPassword);

    // The dialog keeps a reference to this flag. It starts as true to show that the constructor
    // sets it to false, so a dialog that is left without an answer authorises nothing.
    bool verified = true;
    TFczyyz window(*fdm, verified);
    EXPECT_FALSE(verified);
    window.RzEdit1->setText(QStringLiteral("1001"));
    window.RzEdit3->setText(QStringLiteral("pw"));
    // The handler is called directly and the dialog is never run with exec(), so result() tells
    // how the handler closed it.
    window.RzBitBtn1Click();
    EXPECT_TRUE(verified);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_P(LoginServiceTest, AStoppedAuthoriserIsRefused)
{
    AddOperator(*fdm, QStringLiteral("1005"), QStringLiteral("pw"), QStringList{QStringLiteral("xftd")},
                QStringLiteral("停用"));
    LoginService service(*fdm);
    // Starts as true, so the test notices if a refused call leaves an earlier authoriser's refund
    // right in place.
    bool refund = true;
    EXPECT_EQ(service.VerifyAuthoriser(QStringLiteral("1005"), QStringLiteral("pw"), refund),
              OperatorCheck::StoppedOperator);
    EXPECT_FALSE(refund);

    bool verified = true;
    TFczyyz window(*fdm, verified);
    window.RzEdit1->setText(QStringLiteral("1005"));
    window.RzEdit3->setText(QStringLiteral("pw"));
    QString seen;
    // The tip blocks the handler until it is closed, so its answer has to be queued before the
    // handler runs. The button's name is OK here, unlike the SpeedButton1 of the login form's
    // tips.
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    window.RzBitBtn1Click();
    EXPECT_EQ(seen, QStringLiteral("当前用户已被停用！"));
    EXPECT_FALSE(verified);
    EXPECT_NE(window.result(), QDialog::Accepted);
}

// A QString can carry a NUL in its middle, but a layer below may cut the text there or drop the
// character. Dropped, "Ad", NUL, "min" would become the existing Admin; so each of the four calls
// has to treat the code as unknown, whatever database runs the test.
TEST_P(LoginServiceTest, ACodeWithANulCharacterIsUnknownOnEveryBackend)
{
    const QString code = QStringLiteral("Ad") + QChar(0) + QStringLiteral("min");
    LoginService service(*fdm);
    bool refund = false;
    EXPECT_EQ(service.CheckOperator(code, QString()), OperatorCheck::UnknownOperator);
    EXPECT_EQ(service.VerifyAuthoriser(code, QString(), refund), OperatorCheck::UnknownOperator);
    EXPECT_TRUE(service.AuthoriserName(code).isEmpty());
    EXPECT_EQ(service.ChangePassword(code, QString(), QStringLiteral("n"), QStringLiteral("n")),
              PasswordChange::UnknownOperator);
}

// The login form of one station.
class LoginFormTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base class ends only that function and not this one, so
        // going on would use a database that may not be open.
        if (IsSkipped() || HasFatalFailure()) return;
        // The form takes a reference to the main window, so the window is created first and, in
        // TearDown, destroyed last.
        main = std::make_unique<TFmain>(*fdm, LoneStation());
        login = std::make_unique<TFlogin>(*fdm, *main);
        // A login waits this long for other stations to answer. A lone station gets no answer, so
        // the wait is kept short.
        login->ProbeWaitMs = 20;
        login->show();
    }
    // Takes things down in the reverse order: the form refers to the main window, and both refer
    // to the database. Resetting an empty pointer does nothing, so this also works after a skipped
    // SetUp.
    void TearDown() override
    {
        login.reset();
        main.reset();
        DbTest::TearDown();
    }

    // Types the code and password, presses login and returns the text of the tip. Pass false for
    // expectTip where the login should succeed.
    QString Press(const QString& code, const QString& password, bool expectTip = true)
    {
        return PressLogin(*login, code, password, expectTip);
    }

    // Counts the log rows of kind DL whose text matches exactly, so a second login by the same
    // operator would give 2.
    int LogRows(const QString& text)
    {
        return fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz WHERE xtrz_nr = ? AND xtrz_lb = 'DL'"), {text})
            .toInt();
    }

    // Records the requests to end the program for the tests to count. Declared before the windows,
    // so it is constructed before them and outlives them.
    ProgramEndRecorder ends;
    std::unique_ptr<TFmain> main;
    std::unique_ptr<TFlogin> login;
};
DB_TEST_SUITE(LoginFormTest);

TEST_P(LoginFormTest, ListsOperatorsAndLogsAdminInWithEmptyPassword)
{
    ASSERT_GE(login->RzComboBox1->count(), 1);
    EXPECT_EQ(login->RzComboBox1->itemText(0), QStringLiteral("Admin"));
    EXPECT_EQ(login->RzEdit2->text(), QStringLiteral("超级用户"));

    Press(QStringLiteral("Admin"), QString(), false);
    EXPECT_TRUE(login->LoggedIn());
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(main->OperatorCode, QStringLiteral("Admin"));
    EXPECT_TRUE(main->OperatorRights.zjxf);
    EXPECT_EQ(LogRows(QStringLiteral("操作员Admin登录系统")), 1);
    // The messenger carries the operator's code from now on. This is what makes a second station
    // refuse the same operator.
    EXPECT_EQ(main->Messenger().OperatorCode(), QStringLiteral("Admin"));
    EXPECT_EQ(ends.requests, 0);
}

// The login opens in the middle of the screen (no window is open under it); its tips open
// centred over it, wherever it stands.
TEST_P(LoginFormTest, TheFormOpensInTheScreensMiddleAndItsTipsOverIt)
{
    // SetUp showed the form before this rule was installed, so the form is hidden and shown again
    // to be placed by it.
    const std::unique_ptr<QObject> rule(InstallWindowPlacement());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    login->hide();
    login->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login.get()));
    // QRect::center() rounds to whole pixels, so one pixel of difference in each direction, a
    // length of 2, is allowed.
    EXPECT_LE((login->geometry().center() - screen.center()).manhattanLength(), 2) << login->x() << ',' << login->y();

    login->setGeometry(QRect(QPoint(600, 420), login->size()));
    login->RzComboBox1->setCurrentText(QStringLiteral("Admin"));
    login->RzEdit1->setText(QStringLiteral("x"));
    QRect shown;
    QString seen;
    // The tip's geometry has to be read while it is open, so the action notes it first and then
    // hands the tip to the function that ClickButton returns.
    AnswerModals({[&](QWidget* tip) {
        shown = tip->geometry();
        ClickButton(QStringLiteral("SpeedButton1"), &seen)(tip);
    }});
    login->RzBitBtn2->click();
    EXPECT_EQ(seen, "用户密码错误！");
    EXPECT_LE((shown.center() - login->geometry().center()).manhattanLength(), 2) << shown.x() << ',' << shown.y();
}

TEST_P(LoginFormTest, RefusalsKeepTheFormOpen)
{
    AddOperator(*fdm, QStringLiteral("1002"), QString(), QStringList{}, QStringLiteral("停用"));
    struct Case {
        QString code, password, tip;
    };
    const QList<Case> cases{
        {QStringLiteral(""), QString(), QStringLiteral("用户名不能为空！")},
        {QStringLiteral("Admin"), QStringLiteral("x"), QStringLiteral("用户密码错误！")},
        {QStringLiteral("1002"), QString(), QStringLiteral("当前用户已被停用！")},
        {QStringLiteral("nobody"), QString(), QStringLiteral("当前用户不存在！")},
    };
    // One form takes the four entries in turn, so a refusal also has to leave it ready for the
    // next attempt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.toStdString());
        EXPECT_EQ(Press(c.code, c.password), c.tip);
        EXPECT_FALSE(login->LoggedIn());
        EXPECT_TRUE(login->isVisible());
        EXPECT_TRUE(main->Messenger().OperatorCode().isEmpty());
    }
    EXPECT_EQ(ends.requests, 0);
    // Counts the whole log and not just the DL rows: a refused login writes nothing.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz")).toInt(), 0);
}

// The password is right, so the login gets as far as the log and fails only at the rights. A log
// row therefore does not prove that the operator got in.
TEST_P(LoginFormTest, OperatorWithoutRightsRowEndsTheProgram)
{
    AddOperator(*fdm, QStringLiteral("1003"), QString(), std::nullopt);
    EXPECT_EQ(Press(QStringLiteral("1003"), QString()), RightsMissingText);
    EXPECT_EQ(ends.requests, 1);
    EXPECT_FALSE(login->LoggedIn());
    EXPECT_EQ(LogRows(QStringLiteral("操作员1003登录系统")), 1);
}

TEST_P(LoginFormTest, VersionLabelTellsTheProgramFilesTime)
{
    EXPECT_EQ(login->labcjsj->text(), QStringLiteral("文件名称被更改,未知创建时间"));
    QFile program(fdm->ExeDir + QStringLiteral("Quillon"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // QFile can set times only while the file is open, so this stands before close().
    ASSERT_TRUE(program.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
    program.close();
    // The form is already showing, so its show handler is called by hand to read the file's time
    // again.
    login->FormShow();
    EXPECT_EQ(login->labcjsj->text(), QStringLiteral("版本号 V4.8 创建时间2026-01-02 03:04:05"));
}

TEST_P(LoginFormTest, EnterInThePasswordLogsInAndEscEndsTheProgram)
{
    login->RzComboBox1->setCurrentText(QStringLiteral("Admin"));
    QTest::keyClick(login->RzEdit1, Qt::Key_Return);
    EXPECT_TRUE(login->LoggedIn());
    EXPECT_EQ(ends.requests, 0);

    // The first form is logged in by now, so Esc is tried on a fresh one.
    TFlogin other(*fdm, *main);
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(ends.requests, 1);
}

TEST_P(LoginFormTest, TheButtonsAreOffWhileTheOtherStationsAreAsked)
{
    // Long enough for the timer below to fire at 100 ms, well inside the wait.
    login->ProbeWaitMs = 400;
    QList<bool> enabledDuringWait;
    // Set before Press, which returns only after the wait is over. The timer fires because the
    // wait keeps handling events, and that is also why a second click could get in.
    QTimer::singleShot(100, login.get(), [&] {
        for (QPushButton* b : {login->RzBitBtn2, login->RzBitBtn1, login->RzBitBtn3}) enabledDuringWait << b->isEnabled();
        // The impatient operator: 登录 again, Enter in the password, Esc.
        login->RzBitBtn2->click();
        QTest::keyClick(login->RzEdit1, Qt::Key_Return);
        QTest::keyClick(login.get(), Qt::Key_Escape);
    });
    Press(QStringLiteral("Admin"), QStringLiteral("wrong"));  // refused once, after the wait
    EXPECT_EQ(enabledDuringWait, (QList<bool>{false, false, false}));
    EXPECT_TRUE(login->RzBitBtn2->isEnabled());
    EXPECT_TRUE(login->RzBitBtn3->isEnabled());
    EXPECT_EQ(ends.requests, 0);

    // The second round ends in a successful login, where a click that got through during the wait
    // would show as a second log row.
    enabledDuringWait.clear();
    QTimer::singleShot(100, login.get(), [&] {
        enabledDuringWait << login->RzBitBtn2->isEnabled();
        login->RzBitBtn2->click();
    });
    Press(QStringLiteral("Admin"), QString(), false);
    EXPECT_EQ(enabledDuringWait, QList<bool>{false});
    EXPECT_TRUE(login->LoggedIn());
    EXPECT_EQ(LogRows(QStringLiteral("操作员Admin登录系统")), 1);
}

TEST_P(LoginFormTest, CancelEndsTheProgram)
{
    login->RzBitBtn3->click();
    EXPECT_EQ(ends.requests, 1);
}

// Two stations on one network (loopback), one database.
class LoginStationsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The ports are crossed: what A sends to is the port B listens on, and the other way
        // round.
        const quint16 portA = FreeUdpPort();
        const quint16 portB = FreeUdpPort();
        stationA = std::make_unique<TFmain>(*fdm, LoopbackStation(QStringLiteral("10.7.0.1"), portA, portB));
        stationB = std::make_unique<TFmain>(*fdm, LoopbackStation(QStringLiteral("10.7.0.2"), portB, portA));
    }
    void TearDown() override
    {
        stationA.reset();
        stationB.reset();
        DbTest::TearDown();
    }

    // Logs an operator in at a station and returns the tip, if one is expected. The form goes away
    // on return, but the station's messenger keeps the operator, so the station still counts as
    // using that code.
    static QString LogIn(TFmain& station, TFdm& data, const QString& code, bool expectTip)
    {
        TFlogin login(data, station);
        // A refusal depends on the other station's answer, so it gets plenty of time. Where the
        // login should pass no objection is expected, and a short wait is enough.
        login.ProbeWaitMs = expectTip ? 3000 : 300;
        login.show();
        login.RzComboBox1->setCurrentText(code);
        QString seen;
        if (expectTip) AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
        login.RzBitBtn2->click();
        EXPECT_EQ(login.LoggedIn(), !expectTip);
        return seen;
    }

    ProgramEndRecorder ends;
    std::unique_ptr<TFmain> stationA;
    std::unique_ptr<TFmain> stationB;
};
DB_TEST_SUITE(LoginStationsTest);

TEST_P(LoginStationsTest, SameOperatorIsRefusedAtTheSecondStationUntilTheFirstEnds)
{
    LogIn(*stationA, *fdm, QStringLiteral("Admin"), false);
    EXPECT_EQ(LogIn(*stationB, *fdm, QStringLiteral("Admin"), true), QStringLiteral("此用户名正在使用,不能重复登陆！"));
    EXPECT_TRUE(stationB->Messenger().OperatorCode().isEmpty());

    AddOperator(*fdm, QStringLiteral("1001"), QString());
    // Station A is still running with Admin. Another operator passes at B, so the refusal goes by
    // the operator and not by a second station being there.
    LogIn(*stationB, *fdm, QStringLiteral("1001"), false);

    stationA.reset();  // the first station's program ends
    // The check is the EXPECT inside LogIn: the code that was refused above now passes at the same
    // station.
    LogIn(*stationB, *fdm, QStringLiteral("Admin"), false);
}

}  // namespace
