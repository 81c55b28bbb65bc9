#pragma once
#include <QMainWindow>
#include <memory>

class BillingMonitor;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QSystemTrayIcon;
class TFdm;

// 洗浴计费监控: sits in the tray while the monitor bills; restoring it asks for Admin's
// password before the log page with its buttons is shown, every time.
class TFmain : public QMainWindow {
    Q_OBJECT
public:
    TFmain(TFdm& fdm, std::unique_ptr<BillingMonitor> monitor, QWidget* parent = nullptr);
    ~TFmain() override;

    BillingMonitor& Monitor() { return *m_monitor; }
    // Starts both timers and goes to the tray.
    void Start();
    // Shown again from the tray: the login page, the focus in the password box.
    void Restore();
    void MinimiseToTray();
    bool LogPageShown() const;
    void AppendLog(const QString& line);

    void RzBitBtn8Click();   // 登录
    void RzBitBtn40Click();  // 日志清空
    void RzBitBtn5Click();   // 保存日志
    void RzBitBtn7Click();   // 退出监控

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showLoginPage();
    TFdm& m_fdm;
    std::unique_ptr<BillingMonitor> m_monitor;
    QStackedWidget* m_pages;
    QWidget* m_loginPage;
    QWidget* m_logPage;
    QLineEdit* m_password;
    QPlainTextEdit* m_memo;
    QSystemTrayIcon* m_tray;
};
