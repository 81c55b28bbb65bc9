#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class TFdm;

// 收费挂单验证: asks for an agreement customer's verification code. Verified tells whether
// the right code was typed; a wrong one may be typed again.
class TFsfgdyz : public QDialog {
    Q_OBJECT
public:
    TFsfgdyz(TFdm& fdm, const QString& customerCode, QWidget* parent = nullptr);

    bool Verified = false;

    QLineEdit* RzEdit1;      // the code, shown as "*"
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 取消

    void RzBitBtn1Click();

private:
    TFdm& m_fdm;
    QString m_customerCode;
};
