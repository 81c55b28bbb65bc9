#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class SystemIni;

// 收费打印机选择: the station's checkout printer, kept in System.ini.
class TFsydyj : public QDialog {
    Q_OBJECT
public:
    explicit TFsydyj(SystemIni& ini, QWidget* parent = nullptr);

    QComboBox* RzComboBox2;  // 本机结账收费打印机
    QPushButton* RzBitBtn1;  // 保存并关闭

    void RzBitBtn1Click();

private:
    SystemIni& m_ini;
};
