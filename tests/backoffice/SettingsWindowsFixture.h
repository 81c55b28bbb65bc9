#pragma once
#include "BackOfficeFixture.h"
#include "dialogs/TFWxts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>

// A settings window of the back office opened by an operator with the rights given.
class SettingsWindowsTest : public BackOfficeTest {
protected:
    // Notes the tip's text and closes it.
    static ModalAction Tip(QString* seen) { return ClickButton(QStringLiteral("SpeedButton1"), seen); }
    template <typename Dialog>
    static ModalAction On(std::function<void(Dialog*)> work)
    {
        return [work](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
            work(dialog);
        };
    }
};
