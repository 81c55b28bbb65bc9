#pragma once
#include "LoginService.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class LoginHost;
class TFdm;

// 用户登陆: the operator's code and password. Closes after a successful login; a cancel
// (取消, Esc, the close box) ends the program.
class TFlogin : public QDialog {
    Q_OBJECT
public:
    TFlogin(TFdm& fdm, LoginHost& main, QWidget* parent = nullptr);

    // How long the login waits for other stations to say they use the code (only where the
    // program asks them, and the data module's SingleLoginCheck is on).
    int ProbeWaitMs = 2000;
    bool LoggedIn() const { return m_loggedIn; }

    QComboBox* RzComboBox1;  // operator code
    QLineEdit* RzEdit2;      // operator name
    QLineEdit* RzEdit1;      // password
    QPushButton* RzBitBtn2;  // 登录
    QPushButton* RzBitBtn1;  // 更改密码
    QPushButton* RzBitBtn3;  // 取消
    QLabel* labcjsj;         // version

    void FormShow();
    void RzBitBtn2Click();
    void RzBitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(const QString& message, QWidget* focus);
    // Asks the other stations about the code with the buttons off; true when one uses it.
    bool probeRefused(const QString& code);
    TFdm& m_fdm;
    LoginHost& m_main;
    LoginService m_service;
    QList<OperatorEntry> m_operators;
    bool m_loggedIn = false;
    bool m_waiting = false;  // waiting for other stations' answers
};

// The program's login form (set by the start-up).
extern TFlogin* Flogin;
