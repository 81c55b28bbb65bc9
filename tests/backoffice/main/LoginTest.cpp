/*
 * Checks which operators the login form lets in, what it tells those it refuses, and what a login
 * leaves behind. Each test gets a form built on the base fixture's fdm and main; the tests enter
 * code and password through Press, which returns the tip shown, and then look at the form, the
 * main window, the log table and the count of requests to end the program.
 */
#include "../BackOfficeFixture.h"
#include "login/OperatorRights.h"
#include "login/LoginService.h"
#include "login/TFlogin.h"
#include "support/LoginForm.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class BackOfficeLoginTest : public BackOfficeTest {
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the next line could dereference an fdm or main that was not made.
        if (IsSkipped() || HasFatalFailure()) return;
        login = std::make_unique<TFlogin>(*fdm, *main);
        login->show();
    }
    void TearDown() override
    {
        // The form was built on fdm and main, so it goes before the base fixture takes those down.
        // After an early return from SetUp the pointer is empty and the reset does nothing.
        login.reset();
        BackOfficeTest::TearDown();
    }
    // The caller must say beforehand whether a tip will come up; without a tip the result is an
    // empty string.
    QString Press(const QString& code, const QString& password, bool expectTip)
    {
        return PressLogin(*login, code, password, expectTip);
    }
    std::unique_ptr<TFlogin> login;
};
DB_TEST_SUITE(BackOfficeLoginTest);

TEST_P(BackOfficeLoginTest, PasswordStateAndCodeDecide)
{
    AddOperator(*fdm, QStringLiteral("1001"), QStringLiteral("abc"), QStringList{});
    AddOperator(*fdm, QStringLiteral("1002"), QStringLiteral("abc"), QStringList{}, QStringLiteral("停用"));
    // An empty state counts as stopped: 1003 gets the same tip as 1002 although its password is
    // right.
    AddOperator(*fdm, QStringLiteral("1003"), QStringLiteral("abc"), QStringList{}, QString());
    struct Case {
        const char* code;
        const char* password;
        const char* tip;  // nullptr: logged in
    };
    // "  abc " logs in where "abd" fails, so blanks around a password do not count. Admin stays
    // last because the rights checked after the loop are those of the latest login.
    const Case cases[] = {
        {"1001", "abd", "用户密码错误！"},
        {"Admin", "x", "用户密码错误！"},
        {"1002", "abc", "当前用户已被停用！"},
        {"1003", "abc", "当前用户已被停用！"},
        {"9999", "", "当前用户不存在！"},
        {"", "", "用户名不能为空！"},
        {"1001", "  abc ", nullptr},
        {"Admin", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.password);
        // A successful login hides the form, so it is shown again for each case.
        login->show();
        EXPECT_EQ(Press(QString::fromUtf8(c.code), QString::fromUtf8(c.password), c.tip != nullptr),
                  c.tip ? QString::fromUtf8(c.tip) : QString());
        EXPECT_EQ(login->LoggedIn(), c.tip == nullptr);
        EXPECT_EQ(login->isVisible(), c.tip != nullptr);
        if (!c.tip) {
            EXPECT_EQ(main->OperatorCode, QString::fromUtf8(c.code));
            EXPECT_EQ(main->ScratchTableName, TFdm::ScratchTableName(QString::fromUtf8(c.code)));
            EXPECT_EQ(LogRows(QStringLiteral("操作员%1登录系统").arg(QString::fromUtf8(c.code)), QStringLiteral("DL")), 1);
        }
    }
    // Eight cases, two of them successful: each login leaves one log row and the six refusals
    // leave none.
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM xtrz")).toInt(), 2);
    EXPECT_EQ(ends.requests, 0);
    EXPECT_TRUE(main->OperatorRights.rztj);  // Admin's rights, the report right included
}

TEST_P(BackOfficeLoginTest, OperatorWithoutRightsRowEndsTheProgram)
{
    // nullopt leaves out the rights row itself, unlike the empty list above, which stands for an
    // operator who has the row but no rights in it.
    AddOperator(*fdm, QStringLiteral("1004"), QString(), std::nullopt);
    EXPECT_EQ(Press(QStringLiteral("1004"), QString(), true), RightsMissingText);
    EXPECT_EQ(ends.requests, 1);
    EXPECT_FALSE(login->LoggedIn());
}

TEST_P(BackOfficeLoginTest, FormListsOperatorsAndTellsTheProgramDate)
{
    EXPECT_EQ(login->RzComboBox1->itemText(0), QStringLiteral("Admin"));
    EXPECT_EQ(login->RzEdit2->text(), QStringLiteral("超级用户"));
    // Opening for writing creates the file, and the time can only be set while it is open.
    QFile program(fdm->ExeDir + QStringLiteral("Marrowby"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    ASSERT_TRUE(program.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
    program.close();
    // SetUp showed the form before this file existed, so FormShow is run again to pick up its
    // time.
    login->FormShow();
    EXPECT_EQ(login->labcjsj->text(), QStringLiteral("版本号 V4.8 创建时间2026-03-04 05:06:07"));
}

}  // namespace
