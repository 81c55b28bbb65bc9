#pragma once
#include "login/LoginService.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class TFdm;

// 操作员验证: a second operator authorises a refund with his code and password.
// operatorVerified (the main window's OperatorVerified) is cleared on creation and set when
// his password was right and he holds the refund right.
class TFczyyz : public QDialog {
    Q_OBJECT
public:
    TFczyyz(TFdm& fdm, bool& operatorVerified, QWidget* parent = nullptr);
    bool Verified() const { return m_verified; }

    QLineEdit* RzEdit1;  // 工号
    QLineEdit* RzEdit2;  // 姓名
    QLineEdit* RzEdit3;  // 密码
    QPushButton* RzBitBtn1;  // 确定
    QPushButton* RzBitBtn2;  // 取消

    void RzBitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showName();
    LoginService m_service;
    bool& m_verified;
};
