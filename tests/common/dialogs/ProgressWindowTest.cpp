#include "dialogs/ProgressWindow.h"
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

// Esc in the long-work box presses 取消 while stopping is safe, through the box's one Esc
// shortcut (two of one key would cancel each other), and does nothing once the work can no
// longer stop.
TEST(ProgressWindowTest, EscPressesCancelOnlyWhileTheWorkCanStop)
{
    QWidget starter;
    starter.show();
    ProgressWindow progress(&starter, QStringLiteral("数据恢复"), true);
    progress.Show(QStringLiteral("正在检查备份文件……"));
    QProgressDialog* box = progress.Box();
    int escapes = 0;
    for (const QShortcut* shortcut : box->findChildren<QShortcut*>()) escapes += shortcut->key() == QKeySequence(Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(progress.StopAsked());
    EXPECT_TRUE(box->isVisible()) << "the box stays until the work has stopped";

    ProgressWindow unstoppable(&starter, QStringLiteral("数据恢复"), true);
    unstoppable.Show(QStringLiteral("正在用恢复的数据替换原有数据……"));
    unstoppable.NoLongerStoppable();
    QTest::keyClick(unstoppable.Box(), Qt::Key_Escape);
    EXPECT_FALSE(unstoppable.StopAsked());
    EXPECT_TRUE(unstoppable.Box()->isVisible());
    EXPECT_FALSE(unstoppable.Box()->findChild<QPushButton*>(QStringLiteral("ProgressCancel"))->isVisible());
}
