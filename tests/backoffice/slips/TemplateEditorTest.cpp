/*
 * Drives the slip template editor against a temporary directory, so that no real template is
 * touched. Each test constructs the window or calls DesignTemplate, then looks at the file on disk
 * or the message shown. Answers to modal windows are queued before the call that opens them,
 * because that call does not return until the window is closed.
 */
#include "slips/TemplateEditor.h"
#include "support/ModalHelper.h"
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TemplateEditorTest, MissingTemplateOpensEmptyAndSavingCreatesIt)
{
    QTemporaryDir dir;
    const QString exeDir = dir.path() + u'/';
    TFDesigner designer(exeDir, QStringLiteral("取鞋单"));
    EXPECT_TRUE(designer.Memo1->toPlainText().isEmpty());
    // Opening a missing template must not create its file; only saving does.
    EXPECT_FALSE(QFile::exists(designer.FilePath()));

    designer.Memo1->setPlainText(QStringLiteral("<p>取鞋单 {{手牌}}</p>"));
    AnswerModals({ClickButton(QStringLiteral("SpeedButton1"))});
    EXPECT_TRUE(designer.RzBitBtn1Click());
    QFile saved(TemplateFilePath(exeDir, QStringLiteral("取鞋单")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("<p>取鞋单 {{手牌}}</p>"));

    // A second editor starts from the disk, so it shows that the text was really stored and is
    // loaded again.
    TFDesigner again(exeDir, QStringLiteral("取鞋单"));
    EXPECT_EQ(again.Memo1->toPlainText(), QStringLiteral("<p>取鞋单 {{手牌}}</p>"));
}

TEST(TemplateEditorTest, BrokenTemplateIsSavedOnlyWhenConfirmed)
{
    QTemporaryDir dir;
    const QString exeDir = dir.path() + u'/';
    TFDesigner designer(exeDir, QStringLiteral("结帐单80"));
    // The section is opened and never closed, which makes the template broken.
    designer.Memo1->setPlainText(QStringLiteral("{{#行}} no end"));
    AnswerModals({ClickButton(QStringLiteral("No"))});
    EXPECT_FALSE(designer.RzBitBtn1Click());
    EXPECT_FALSE(QFile::exists(designer.FilePath()));
    // The answers are used in order: Yes to the question, then the button of the message that
    // follows the save.
    AnswerModals({ClickButton(QStringLiteral("Yes")), ClickButton(QStringLiteral("SpeedButton1"))});
    EXPECT_TRUE(designer.RzBitBtn1Click());
    EXPECT_TRUE(QFile::exists(designer.FilePath()));
}

TEST(TemplateEditorTest, OnlyTheStationsTemplatesOpen)
{
    QTemporaryDir dir;
    const QString exeDir = dir.path() + u'/';
    // The first two names would lead out of the template directory; the third is a plain name that
    // is not on the list.
    for (const QString& name : {QStringLiteral("../System"), QStringLiteral("/etc/passwd"), QStringLiteral("充值单")}) {
        QString seen;
        AnswerModals({ClickButton(QStringLiteral("SpeedButton1"), &seen)});
        EXPECT_FALSE(DesignTemplate(exeDir, name));
        EXPECT_EQ(seen, QStringLiteral("没有这个打印格式！"));
    }
    AnswerModals({ClickButton(QStringLiteral("RzBitBtn2"))});
    EXPECT_TRUE(DesignTemplate(exeDir, QStringLiteral("开房单76")));
    // Nothing left in the queue proves that the editor did open and took the answer.
    EXPECT_EQ(PendingModalActions(), 0);
    EXPECT_EQ(DesignableTemplates().size(), 14);
}

}  // namespace
