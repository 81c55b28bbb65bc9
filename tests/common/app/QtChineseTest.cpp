/*
 * Checks that InstallQtChinese turns Qt's own texts Chinese: message box buttons, the calendar and
 * the file type names. Translator and default locale belong to the whole process, so each test
 * installs first, creates its widgets after that, and finally puts back what it changed.
 */
#include "app/Startup.h"
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

QString ButtonText(QMessageBox& box, QMessageBox::StandardButton which)
{
    // A button the box lacks gives an empty text, so the comparison fails instead of a null
    // pointer being read.
    QAbstractButton* button = box.button(which);
    return button ? button->text() : QString();
}

TEST(QtChinese, StandardButtonsReadChinese)
{
    QTranslator* translator = InstallQtChinese();
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is not installed (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("系统提示"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    struct Case { QMessageBox::StandardButton button; const char* text; };
    for (const Case c : {Case{QMessageBox::Yes, "是"}, Case{QMessageBox::No, "否"}, Case{QMessageBox::Ok, "确定"},
                         Case{QMessageBox::Cancel, "取消"}}) {
        const QString text = ButtonText(box, c.button);
        // Only the start is compared, as a mnemonic may follow the word.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.toStdString();
    }
    // The other tests of this program answer the boxes by their English texts.
    QCoreApplication::removeTranslator(translator);
    // Removing a translator does not free it; the test owns it.
    delete translator;
}

// Dates and the file dialog's list on a station whose system locale is not Chinese.
TEST(QtChinese, DatePopupsAndTheFileListSpeakChineseWhateverTheSystemLocale)
{
    // Copies the default locale before the next line replaces it, for the restore at the end.
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTranslator* translator = InstallQtChinese();
    // Made after the install, as a widget takes the default locale in force when it is created.
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 14));
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("十二月"));
    // Day 1 is Monday in QLocale, whatever date is selected.
    EXPECT_EQ(calendar.locale().dayName(1), QStringLiteral("星期一"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(folder.path())), QStringLiteral("文件夹"));

    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(system);
}

}  // namespace
