#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TFdm;

// 系统锁屏: covers the whole screen, above every window, until the logged-in operator types
// his password. It cannot be closed before that.
class TFxtsp : public QDialog {
    Q_OBJECT
public:
    TFxtsp(TFdm& fdm, const QString& operatorCode, QWidget* parent = nullptr);
    bool Unlocked() const { return m_unlocked; }

    QLineEdit* RzEdit1;      // 密码
    QPushButton* RzBitBtn1;  // 解锁
    QLabel* Image1;          // the lock picture
    QLabel* Label3;          // blinking notice
    QTimer* Timer1;

    void RzBitBtn1Click();
    // Esc: ignored until unlocked.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void blink();
    TFdm& m_fdm;
    QString m_operatorCode;
    bool m_unlocked = false;
    int m_frame = 0;
};
