#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFdm;

// 窗口提示: the reminder of a hand tag. The opener puts the tag code in labsph; 确认 stores the
// typed text as the tag's reminder (the old one is not shown). The checkout shows a reminder
// read-only with ShowReminderReadOnly.
class TFxttx : public QDialog {
    Q_OBJECT
public:
    explicit TFxttx(TFdm& fdm, QWidget* parent = nullptr);

    // The checkout's look: "客户结账提示", only 关闭, the reminder in large red text, not editable.
    void ShowReminderReadOnly(const QString& reminder);

    QLabel* Label4;
    QPlainTextEdit* RzMemo1;
    QLabel* labsph;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 放弃
    QPushButton* RzBitBtn3;  // 关闭

    void RzBitBtn1Click();

private:
    TFdm& m_fdm;
};
