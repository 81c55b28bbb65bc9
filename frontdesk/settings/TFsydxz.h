#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class TFdm;

// 本机所在收银点: the cashier station of this machine. Saving ends the program; the next
// start works as the chosen station.
class TFsydxz : public QDialog {
    Q_OBJECT
public:
    TFsydxz(TFdm& fdm, const QString& stationCode, QWidget* parent = nullptr);

    QStringList StationCodes;  // Sydbm of each listed station
    QComboBox* RzComboBox1;
    QPushButton* RzBitBtn1;  // 保存
    QPushButton* RzBitBtn2;  // 退出

    void RzBitBtn1Click();

private:
    TFdm& m_fdm;
};
