/*
 * Builds the dialog for the reader's kind, port and baud rate, fills it from CardReaderSetup and
 * saves through it when the button is clicked. A box's position in the list of four and the index
 * in the port combo are themselves the stored numbers, so their order must not change. The dialog
 * is accepted only after a successful save; until then it stays open. It keeps a reference to the
 * SystemIni, which must outlive it.
 */
#include "TFICsz.h"
#include "dialogs/AskOrTell.h"
#include "CardReaderSetup.h"
#include "data/Fdm.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFICsz::TFICsz(SystemIni& ini, QWidget* parent) : QDialog(parent), m_ini(ini)
{
    setObjectName(QStringLiteral("FICsz"));
    setWindowTitle(QStringLiteral("前台刷卡(IC)设置"));
    auto* layout = new QVBoxLayout(this);
    auto* kinds = new QGroupBox(QStringLiteral("IC卡类型设置"), this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    auto box = [kinds, kindsLayout](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, kinds);
        b->setObjectName(QLatin1String(name));
        kindsLayout->addWidget(b);
        return b;
    };
    RzCheckBox1 = box("RzCheckBox1", QStringLiteral("接触式4442"));
    RzCheckBox1->setToolTip(QStringLiteral("明华SRD-U100(接触式IC卡4442芯片读卡器)"));
    RzCheckBox2 = box("RzCheckBox2", QStringLiteral("非接触式LR-800U"));
    RzCheckBox3 = box("RzCheckBox3", QStringLiteral("非接触式KRF-35"));
    RzCheckBox4 = box("RzCheckBox4", QStringLiteral("D3非接触式"));
    layout->addWidget(kinds);

    auto* reader = new QGroupBox(QStringLiteral("IC卡读卡器参数"), this);
    auto* form = new QFormLayout(reader);
    RzComboBox1 = new QComboBox(reader);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    // Index 0 to 7 stands for COM1 to COM8 and the item added after the loop gets index 8, the
    // value of UsbPortIndex.
    for (int i = 1; i <= 8; ++i) RzComboBox1->addItem(QStringLiteral("COM%1").arg(i));
    RzComboBox1->addItem(QStringLiteral("USB"));
    RzEdit1 = new QLineEdit(QStringLiteral("9600"), reader);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    form->addRow(QStringLiteral("端口号"), RzComboBox1);
    form->addRow(QStringLiteral("波特率"), RzEdit1);
    layout->addWidget(reader);
    RzBitBtn1 = new QPushButton(QStringLiteral("保存关闭"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    layout->addWidget(RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFICsz::RzBitBtn1Click);

    const CardReaderSetup settings(m_ini);
    const QList<QCheckBox*> boxes{RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4};
    const int kind = settings.CardReaderKind();
    // A stored kind outside 0 to 3 leaves all the boxes unticked.
    if (kind >= 0 && kind < boxes.size())
        for (int i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(i == kind);
    // A stored port outside the list is pulled to its nearest end: 12 shows USB (index 8) and -1
    // shows COM1.
    RzComboBox1->setCurrentIndex(qBound(0, settings.CardReaderPort(), RzComboBox1->count() - 1));
    RzEdit1->setText(QString::number(settings.CardReaderBaud()));

    // The three first kinds exclude each other; D3 shares the KRF-35 box's handler.
    connect(RzCheckBox1, &QCheckBox::clicked, this, [this] { kindChecked(RzCheckBox1); });
    connect(RzCheckBox2, &QCheckBox::clicked, this, [this] { kindChecked(RzCheckBox2); });
    connect(RzCheckBox3, &QCheckBox::clicked, this, [this] { kindChecked(RzCheckBox3); });
    connect(RzCheckBox4, &QCheckBox::clicked, this, [this] { kindChecked(RzCheckBox3); });
}

void TFICsz::kindChecked(QCheckBox* box)
{
    if (!box->isChecked()) return;
    // setChecked does not emit clicked, so clearing the other boxes does not call this method
    // again.
    for (QCheckBox* other : {RzCheckBox1, RzCheckBox2, RzCheckBox3})
        if (other != box) other->setChecked(false);
}

void TFICsz::RzBitBtn1Click()
{
    bool ok = false;
    // toInt fails on blank text, on letters and on numbers too large for an int; the dialog then
    // stays open with the focus back in the field.
    const int baud = RzEdit1->text().trimmed().toInt(&ok);
    if (!ok) {
        AskOrTell(QStringLiteral("请设置正确的波特率！"), 0);
        RzEdit1->setFocus();
        return;
    }
    CardReaderSetup settings(m_ini);
    // Starts from the stored kind, so saving with no box ticked keeps it: a stored 2 stays 2.
    int kind = settings.CardReaderKind();
    const QList<QCheckBox*> boxes{RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4};
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes[i]->isChecked()) {
            kind = i;
            break;
        }
    }
    if (!settings.SetCardReader(kind, RzComboBox1->currentIndex(), baud)) {
        AskOrTell(QStringLiteral("保存失败！"), 0);
        return;
    }
    accept();
}
