#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// 留牌提示: confirms the tags that stay held after the checkout; the opener goes on only when
// the cashier confirmed.
class TFjzlpts : public QDialog {
    Q_OBJECT
public:
    TFjzlpts(const QStringList& keptTags, QWidget* parent = nullptr);

    // Asks about the tags (joined by ";"); true when the cashier confirmed.
    static bool Confirm(const QStringList& keptTags, QWidget* parent = nullptr);

    bool Confirmed() const { return m_confirmed; }

    QPlainTextEdit* RzMemo1;
    QPushButton* RzBitBtn1;  // 确认
    QPushButton* RzBitBtn2;  // 退出[Esc]

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_confirmed = false;
};
