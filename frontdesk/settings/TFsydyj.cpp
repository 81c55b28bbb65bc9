/*
 * Lists the printers Qt reports on this machine, preselects the stored one and saves the chosen
 * name. The name itself is stored, not its position, because the list can change between two runs.
 */
#include "TFsydyj.h"
#include "dialogs/AskOrTell.h"
#include "StationSettings.h"
#include "data/Fdm.h"
#include <QComboBox>
#include <QFormLayout>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

TFsydyj::TFsydyj(SystemIni& ini, QWidget* parent) : QDialog(parent), m_ini(ini)
{
    setObjectName(QStringLiteral("Fsydyj"));
    setWindowTitle(QStringLiteral("收费打印机选择"));
    RzComboBox2 = new QComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->addItems(QPrinterInfo::availablePrinterNames());
    RzBitBtn1 = new QPushButton(QStringLiteral("保存并关闭"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("本机结账收费打印机"), RzComboBox2);
    layout->addLayout(form);
    layout->addWidget(RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFsydyj::RzBitBtn1Click);

    // findText gives -1 when the stored printer is not in the list, for example after it was
    // removed.
    const int chosen = RzComboBox2->findText(StationSettings(m_ini).CheckoutPrinter());
    // Falls back to the first printer, or to no selection when the list is empty. The fallback is
    // only shown; it is not stored until the user saves.
    RzComboBox2->setCurrentIndex(chosen >= 0 ? chosen : (RzComboBox2->count() > 0 ? 0 : -1));
}

void TFsydyj::RzBitBtn1Click()
{
    if (!StationSettings(m_ini).SetCheckoutPrinter(RzComboBox2->currentText())) {
        AskOrTell(StationSettings::SaveFailedText(), 0);
        return;
    }
    accept();
}
