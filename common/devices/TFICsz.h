#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class SystemIni;

// 前台刷卡(IC)设置: the kind, port and baud rate of the station's member-card reader.
class TFICsz : public QDialog {
    Q_OBJECT
public:
    explicit TFICsz(SystemIni& ini, QWidget* parent = nullptr);

    QCheckBox* RzCheckBox1;  // 接触式4442
    QCheckBox* RzCheckBox2;  // 非接触式LR-800U
    QCheckBox* RzCheckBox3;  // 非接触式KRF-35
    QCheckBox* RzCheckBox4;  // D3非接触式
    QComboBox* RzComboBox1;  // 端口号
    QLineEdit* RzEdit1;      // 波特率
    QPushButton* RzBitBtn1;  // 保存关闭

    void RzBitBtn1Click();

private:
    void kindChecked(QCheckBox* box);
    SystemIni& m_ini;
};
