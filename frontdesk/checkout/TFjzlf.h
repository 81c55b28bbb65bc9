#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class TFsfjz;

// 结帐留房: a guest room kept after the checkout, with its extra charge and the hours bought.
// The room box starts with the checkout tag and the charge with the charge item's price; the
// confirm adds the room to the checkout's kept rooms and rebuilds its bill.
class TFjzlf : public QDialog {
    Q_OBJECT
public:
    TFjzlf(TFsfjz& checkout, QWidget* parent = nullptr);

    QLineEdit* RzEdit2;  // 预留房间号
    QLineEdit* RzEdit1;  // 加收金额
    QLineEdit* RzEdit3;  // 买断时常
    QPushButton* RzBitBtn1;  // 确定[F10]
    QPushButton* RzBitBtn2;  // 放弃[Esc]

    void RzBitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFsfjz& m_checkout;
};
