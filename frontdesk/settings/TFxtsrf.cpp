/*
 * Lets the user pick or type a default input method and a flag for Chinese everywhere, and keeps
 * both through StationSettings. The choices come from the file names in Qt's platforminputcontexts
 * plugin directory. Saving reports the result but leaves the window open; RzBitBtn2 closes it.
 */
#include "TFxtsrf.h"
#include "dialogs/AskOrTell.h"
#include "StationSettings.h"
#include "data/Fdm.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The input methods installed for Qt programs on this machine (its input-context plugins).
QStringList InstalledInputMethods()
{
    QStringList names;
    // If the directory does not exist, entryList gives an empty list and the combo box simply has
    // no suggestions.
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforminputcontexts"));
    for (QString file : plugins.entryList(QDir::Files)) {
        // Reduces a plugin file to its bare name: libibusplatforminputcontextplugin.so loses its
        // suffix, then "lib", then the plugin ending, and leaves "ibus".
        file = QFileInfo(file).baseName();
        if (file.startsWith(u"lib")) file.remove(0, 3);
        file.remove(QStringLiteral("platforminputcontextplugin"));
        // baseName cuts at the first dot, so files that differ only in their suffixes come to the
        // same name; it is listed once.
        if (!file.isEmpty() && !names.contains(file)) names << file;
    }
    return names;
}
}  // namespace

TFxtsrf::TFxtsrf(SystemIni& ini, QWidget* parent) : QDialog(parent), m_ini(ini)
{
    setObjectName(QStringLiteral("Fxtsrf"));
    setWindowTitle(QStringLiteral("系统输入法设置"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    // Editable, so that a name with no plugin file here can still be typed, and so that
    // setCurrentText below can show a stored name that is not in the list.
    RzComboBox1->setEditable(true);
    RzComboBox1->addItems(InstalledInputMethods());
    RzCheckBox3 = new QCheckBox(QStringLiteral("全部使用中文"), this);
    RzCheckBox3->setObjectName(QStringLiteral("RzCheckBox3"));
    RzBitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("关闭"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("默认输入法"), RzComboBox1);
    layout->addLayout(form);
    layout->addWidget(RzCheckBox3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFxtsrf::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    const StationSettings settings(m_ini);
    RzComboBox1->setCurrentText(settings.InputMethod());
    RzCheckBox3->setChecked(settings.AllChinese());
}

void TFxtsrf::RzBitBtn1Click()
{
    // The typed text is trimmed, since stray blanks would become part of the stored name.
    const bool saved = StationSettings(m_ini).SetInputMethod(RzComboBox1->currentText().trimmed(),
                                                              RzCheckBox3->isChecked());
    AskOrTell(saved ? QStringLiteral("保存成功！") : StationSettings::SaveFailedText(), 0);
}
