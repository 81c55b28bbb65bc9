#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class SystemIni;

// 系统输入法设置: the input method the member, agreement-customer and booking windows switch
// their edits to.
class TFxtsrf : public QDialog {
    Q_OBJECT
public:
    explicit TFxtsrf(SystemIni& ini, QWidget* parent = nullptr);

    QComboBox* RzComboBox1;  // 默认输入法
    QCheckBox* RzCheckBox3;  // 全部使用中文
    QPushButton* RzBitBtn1;  // 确定
    QPushButton* RzBitBtn2;  // 关闭

    void RzBitBtn1Click();

private:
    SystemIni& m_ini;
};
