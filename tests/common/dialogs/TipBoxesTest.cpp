/*
 * Checks how two small modal boxes close and what they report. TFWxts only tells something, so its
 * closing keys all end in Accepted; TFtip asks, so the way it was closed decides the answer. Both
 * are tried as plain objects with key presses and through their static calls, where a queued modal
 * action has to do the clicking.
 */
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

    // Qt gives the main Enter key and the keypad one separate codes, so both are tried. Esc would
    // reject an ordinary QDialog, but here it must give Accepted as well.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        TFWxts box;
        box.show();
        QTest::keyClick(&box, Qt::Key(key));
        EXPECT_FALSE(box.isVisible()) << key;
        EXPECT_EQ(box.result(), QDialog::Accepted) << key;
    }
}

TEST(TFtipTest, AnswersYesOnlyByItsYesButtonOrEnter)
{
    struct Case {
        const char* how;
        std::function<void(TFtip&)> act;
        bool yes;
    };
    // Only the yes button and the two Enter keys may count as yes; each other way out must read as
    // no, so that a dismissed question never confirms anything.
    const QList<Case> cases{
        {"yes button", [](TFtip& b) { b.SpeedButton1->click(); }, true},
        {"no button", [](TFtip& b) { b.SpeedButton2->click(); }, false},
        {"Enter", [](TFtip& b) { QTest::keyClick(&b, Qt::Key_Return); }, true},
        {"keypad Enter", [](TFtip& b) { QTest::keyClick(&b, Qt::Key_Enter); }, true},
        {"Esc", [](TFtip& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
        {"closed otherwise", [](TFtip& b) { b.close(); }, false},
    };
    for (const Case& c : cases) {
        TFtip box;
        box.show();
        c.act(box);
        EXPECT_FALSE(box.isVisible()) << c.how;
        EXPECT_EQ(box.AnsweredYes(), c.yes) << c.how;
    }
}

TEST(TFtipTest, AskShowsTheQuestionAndTellsTheAnswer)
{
    QString seen;
    AnswerModals({ClickButton("SpeedButton2", &seen)});
    EXPECT_FALSE(TFtip::Ask(QStringLiteral("真的要全部删除吗？")));
    EXPECT_EQ(seen, "真的要全部删除吗？");

    AnswerModals({ClickButton("SpeedButton1")});
    EXPECT_TRUE(TFtip::Ask(QStringLiteral("真的要全部删除吗？")));
    // Closing the window without pressing a button must make Ask return false, just as the no
    // button does.
    AnswerModals({[](QWidget* modal) { modal->close(); }});
    EXPECT_FALSE(TFtip::Ask(QStringLiteral("真的要全部删除吗？")));
}
