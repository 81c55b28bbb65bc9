#include "TFbjqyxz.h"
#include "StationSettings.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFbjqyxz::TFbjqyxz(TFdm& fdm, QString& areaCode, QWidget* parent)
    : QDialog(parent), m_fdm(fdm), m_areaCode(areaCode)
{
    setObjectName(QStringLiteral("Fbjqyxz"));
    setWindowTitle(QStringLiteral("本机所在区域选择"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzComboBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFbjqyxz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    QSqlQuery q = fdm.Run(QStringLiteral("SELECT qybm, qymc FROM Area"));
    int selected = 0;
    while (q.next()) {
        if (q.value(0).toString().trimmed() == areaCode.trimmed()) selected = AreaCodes.size();
        AreaCodes << q.value(0).toString();
        RzComboBox1->addItem(q.value(1).toString().trimmed());
    }
    RzComboBox1->setCurrentIndex(AreaCodes.isEmpty() ? -1 : selected);
}

void TFbjqyxz::RzBitBtn1Click()
{
    const int index = RzComboBox1->currentIndex();
    if (index < 0 || index >= AreaCodes.size()) {
        TFWxts::ShowTip(QStringLiteral("请选择区域！"), this);
        return;
    }
    m_areaCode = AreaCodes.at(index).trimmed();
    StationSettings(m_fdm.Ini()).SetAreaCode(m_areaCode);
    accept();
}
