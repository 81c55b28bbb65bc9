#pragma once
#include "OrderDesk.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 消费退单: refunds part or all of a line. The opener fills labid, labxmmc, labsph, Label1.
class TFxftd : public QDialog {
    Q_OBJECT
public:
    explicit TFxftd(OrderDesk desk, QWidget* parent = nullptr);

    QLabel* labxmmc;
    QLineEdit* RzEdit3;       // 退单数量
    QComboBox* RzComboBox1;   // 退单原因
    QPushButton* RzBitBtn1;   // 确认
    QPushButton* RzBitBtn2;   // 放弃
    QLabel* labid;
    QLabel* labsph;
    QLabel* Label1;

    void RzBitBtn1Click();

private:
    OrderDesk m_desk;
};
