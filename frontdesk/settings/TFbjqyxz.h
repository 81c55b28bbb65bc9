#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class TFdm;

// 本机所在区域选择: the area of this machine; saved at once into System.ini and areaCode.
class TFbjqyxz : public QDialog {
    Q_OBJECT
public:
    TFbjqyxz(TFdm& fdm, QString& areaCode, QWidget* parent = nullptr);

    QStringList AreaCodes;  // qybm of each listed area
    QComboBox* RzComboBox1;
    QPushButton* RzBitBtn1;  // 保存
    QPushButton* RzBitBtn2;  // 退出

    void RzBitBtn1Click();

private:
    TFdm& m_fdm;
    QString& m_areaCode;
};
