#include "TFsydxz.h"
#include "StationSettings.h"
#include "app/ProgramEnd.h"
#include "data/Fdm.h"
#include "dialogs/TFWxts.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFsydxz::TFsydxz(TFdm& fdm, const QString& stationCode, QWidget* parent) : QDialog(parent), m_fdm(fdm)
{
    setObjectName(QStringLiteral("Fsydxz"));
    setWindowTitle(QStringLiteral("本机所在收银点"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzComboBox1);
    layout->addWidget(new QLabel(QStringLiteral("提示：设置后需要重新启动软件才能生效！"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFsydxz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Sydbm, sydmc FROM Syd"));
    int selected = 0;
    while (q.next()) {
        if (q.value(0).toString().trimmed() == stationCode.trimmed()) selected = StationCodes.size();
        StationCodes << q.value(0).toString();
        RzComboBox1->addItem(q.value(1).toString().trimmed());
    }
    RzComboBox1->setCurrentIndex(StationCodes.isEmpty() ? -1 : selected);
}

void TFsydxz::RzBitBtn1Click()
{
    const int index = RzComboBox1->currentIndex();
    if (index < 0 || index >= StationCodes.size()) {
        TFWxts::ShowTip(QStringLiteral("请选择收银点！"), this);
        return;
    }
    StationSettings(m_fdm.Ini()).SetStationCode(StationCodes.at(index).trimmed());
    TFWxts::ShowTip(QStringLiteral("保存成功，重启后生效！"), this);
    accept();
    RequestProgramEnd(0);
}
