#pragma once
#include "members/MemberHost.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// 修改验证码: changes an agreement customer's verification code.
class TFxgxymm : public QDialog {
    Q_OBJECT
public:
    TFxgxymm(MemberHost host, const QString& customerCode, const QString& customerName, QWidget* parent = nullptr);

    void RzBitBtn1Click();  // 确认

    QLineEdit* RzEdit1;  // code, read-only
    QLineEdit* RzEdit2;  // customer, read-only
    QLineEdit* RzEdit3;  // old code
    QLineEdit* RzEdit4;  // new code
    QLineEdit* RzEdit5;  // confirmation
    QPushButton* RzBitBtn1;
    QPushButton* RzBitBtn3;

private:
    MemberHost m_host;
};
