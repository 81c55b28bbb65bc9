/*
 * Walks through the operator list and its editor as a user would: add an operator, reopen him, try
 * to change Admin, then delete the new one. The steps build on each other, as operator 0001 made
 * in the first is the one edited and deleted later. Answers are queued before each click, because
 * the click returns only after the dialog has closed.
 */
#include "../SettingsWindowsFixture.h"
#include "operators/TFczysz.h"
#include "operators/TFczyxx.h"

namespace {

class OperatorWindowTest : public SettingsWindowsTest {};
DB_TEST_SUITE(OperatorWindowTest);

TEST_P(OperatorWindowTest, OperatorWindowAddsEditsAndDeletes)
{
    LogInAsAdmin();
    QString seen;
    TFczysz window(main->Desk());
    window.show();
    AnswerModals({On<TFczyxx>([](TFczyxx* editor) {
        EXPECT_TRUE(editor->RzEdit1->isEnabled());
        editor->RzEdit1->setText(QStringLiteral("0001"));
        editor->RzEdit2->setText(QStringLiteral("王五"));
        editor->Box(QStringLiteral("yhsz"))->setChecked(true);
        editor->RzBitBtn2->click();
    })});
    window.RzBitBtn3->click();
    EXPECT_EQ(PendingModalActions(), 0);
    // The list moves to the operator just added, so the boxes checked next are his.
    EXPECT_EQ(window.CurrentCode(), QStringLiteral("0001"));
    EXPECT_TRUE(window.Box(QStringLiteral("yhsz"))->isChecked());
    EXPECT_FALSE(window.Box(QStringLiteral("zjxf"))->isChecked());
    EXPECT_EQ(window.Box(QStringLiteral("hy_czd"))->text(), QStringLiteral("充值单查询"));
    EXPECT_EQ(window.Box(QStringLiteral("hyphtj"))->text(), QStringLiteral("会员排行统计"));

    // The editor shows the saved boxes again, with the code locked.
    AnswerModals({On<TFczyxx>([](TFczyxx* editor) {
        EXPECT_FALSE(editor->RzEdit1->isEnabled());
        EXPECT_EQ(editor->RzEdit2->text(), QStringLiteral("王五"));
        EXPECT_TRUE(editor->Box(QStringLiteral("yhsz"))->isChecked());
        EXPECT_FALSE(editor->Box(QStringLiteral("smsz"))->isChecked());
        editor->RzBitBtn1->click();
    })});
    window.RzBitBtn6->click();
    EXPECT_EQ(PendingModalActions(), 0);

    // Admin can be neither edited nor deleted.
    window.Reload(QStringLiteral("Admin"));
    // The two refusals come up differently: the edit's in the program's tip window, the deletion's
    // in a message box with an OK button.
    AnswerModals({Tip(&seen)});
    window.RzBitBtn6->click();
    EXPECT_EQ(seen, QStringLiteral("系统默认不能进行修改！"));
    AnswerModals({ClickButton(QStringLiteral("OK"), &seen)});
    window.RzBitBtn9->click();
    EXPECT_EQ(seen, QStringLiteral("系统默认不能进行删除！"));

    // Admin is still selected from the refusals, so the list must move to 0001 before deleting.
    window.Reload(QStringLiteral("0001"));
    AnswerModals({ClickButton(QStringLiteral("Yes"), &seen)});
    window.RzBitBtn9->click();
    EXPECT_EQ(seen, QStringLiteral("真的要删除吗？"));
    EXPECT_EQ(fdm->Scalar(QStringLiteral("SELECT count(*) FROM Users WHERE user_bh = ?"), {QStringLiteral("0001")}).toInt(), 0);
    // The row left is Admin's.
    EXPECT_EQ(window.DBGridEh1->rowCount(), 1);
}
}  // namespace
