/*
 * Installs Qt's Chinese translation, checks that a message box's standard buttons show it, then
 * takes it out again.
 */
#include "app/Startup.h"
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// A button the box lacks gives an empty string, which fails the prefix check instead of
// dereferencing null.
QString ButtonText(QMessageBox& box, QMessageBox::StandardButton which)
{
    QAbstractButton* button = box.button(which);
    return button ? button->text() : QString();
}

TEST(QtChinese, StandardButtonsReadChinese)
{
    // Installed before the box is built, so that its buttons take their texts from it.
    QTranslator* translator = InstallQtChinese();
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is not installed (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("系统提示"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    struct Case { QMessageBox::StandardButton button; const char* text; };
    for (const Case c : {Case{QMessageBox::Yes, "是"}, Case{QMessageBox::No, "否"}, Case{QMessageBox::Ok, "确定"},
                         Case{QMessageBox::Cancel, "取消"}}) {
        const QString text = ButtonText(box, c.button);
        // Only the prefix is compared, because Qt's translations may append a shortcut, as in
        // "是(&Y)".
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.toStdString();
    }
    // The other tests of this program answer the boxes by their English texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

}  // namespace
