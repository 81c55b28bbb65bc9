#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// 留牌提示: confirms the tags that stay held after the checkout. The opener sets its answer
// flag to 0 and goes on only when it is 1 afterwards.
class TFjzlpts : public QDialog {
    Q_OBJECT
public:
    TFjzlpts(int& answerFlag, const QStringList& keptTags, QWidget* parent = nullptr);

    // Asks about the tags (joined by ";"); true when the cashier confirmed.
    static bool Confirm(int& answerFlag, const QStringList& keptTags, QWidget* parent = nullptr);

    QPlainTextEdit* RzMemo1;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 退出[Esc]

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int& m_answerFlag;
};
