#pragma once
#include "LoginService.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class TFdm;

// 修改当前操作员登陆密码: the operator's old password, then the new one twice.
class TFmmxg : public QDialog {
    Q_OBJECT
public:
    TFmmxg(TFdm& fdm, const QString& operatorCode, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;  // 用户工号
    QLineEdit* RzEdit2;  // 旧密码
    QLineEdit* RzEdit3;  // 新密码
    QLineEdit* RzEdit4;  // 确认密码
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 放弃

    void RzBitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LoginService m_service;
};
