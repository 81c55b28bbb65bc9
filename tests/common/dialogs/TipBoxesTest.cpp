#include "dialogs/TFWxts.h"
#include "dialogs/TFtip.h"
#include "support/ModalHelper.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

TEST(TFWxtsTest, ShowsTheMessageAndClosesOnItsButtonEnterAndEsc)
{
    QString seen;
    AnswerModals({ClickButton("SpeedButton1", &seen)});
    TFWxts::ShowTip(QStringLiteral("用户名不能为空！"));
    EXPECT_EQ(seen, "用户名不能为空！");
    EXPECT_EQ(PendingModalActions(), 0);

    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        TFWxts box;
        box.show();
        QTest::keyClick(&box, Qt::Key(key));
        EXPECT_FALSE(box.isVisible()) << key;
        EXPECT_EQ(box.result(), QDialog::Accepted) << key;
    }
}

TEST(TFtipTest, AnswersInTheOpenersFlag)
{
    struct Case {
        const char* how;
        std::function<void(TFtip&)> act;
        int expectedFlag;
    };
    const QList<Case> cases{
        {"yes button", [](TFtip& b) { b.SpeedButton1->click(); }, 1},
        {"no button", [](TFtip& b) { b.SpeedButton2->click(); }, 0},
        {"Enter", [](TFtip& b) { QTest::keyClick(&b, Qt::Key_Return); }, 1},
        {"keypad Enter", [](TFtip& b) { QTest::keyClick(&b, Qt::Key_Enter); }, 1},
        {"Esc", [](TFtip& b) { QTest::keyClick(&b, Qt::Key_Escape); }, 0},
        {"closed otherwise", [](TFtip& b) { b.close(); }, 7},  // the flag stays as it was
    };
    for (const Case& c : cases) {
        int flag = 7;
        TFtip box(flag);
        box.show();
        c.act(box);
        EXPECT_FALSE(box.isVisible()) << c.how;
        EXPECT_EQ(flag, c.expectedFlag) << c.how;
    }
}

TEST(TFtipTest, AskClearsTheFlagAndTellsTheAnswer)
{
    int flag = 1;
    QString seen;
    AnswerModals({ClickButton("SpeedButton2", &seen)});
    EXPECT_FALSE(TFtip::Ask(QStringLiteral("真的要全部删除吗？"), flag));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(seen, "真的要全部删除吗？");

    AnswerModals({ClickButton("SpeedButton1")});
    EXPECT_TRUE(TFtip::Ask(QStringLiteral("真的要全部删除吗？"), flag));
    EXPECT_EQ(flag, 1);
}
