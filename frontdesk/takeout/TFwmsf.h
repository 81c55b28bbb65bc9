#pragma once
#include "TakeoutDesk.h"
#include "TakeoutSales.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 外卖收费: totals the operator's take-out basket once, when it opens, takes one payment and
// settles the basket into a bill.
class TFwmsf : public QDialog {
    Q_OBJECT
public:
    TFwmsf(TakeoutDesk desk, QWidget* parent = nullptr);

    QLineEdit* RzEdit1;       // 会员刷卡[F2]: member payment of a take-out is not offered
    QLineEdit* RzEdit2;       // 客户姓名
    QLineEdit* RzEdit3;       // 消费金额
    QLineEdit* RzEdit4;       // 优惠金额
    QLineEdit* RzEdit5;       // 应收金额
    QComboBox* RzComboBox1;   // 付款方式[/]
    QLineEdit* RzEdit6;       // 客户付款[*]
    QLabel* labzl;            // 找零
    QPushButton* RzBitBtn6;   // 确认[+]
    QPushButton* RzBitBtn1;   // 取消

    const TakeoutBill& Bill() const { return m_bill; }
    bool Settled() const { return m_settled; }
    void RzEdit6Change();
    void RzBitBtn6Click();

private:
    TakeoutDesk m_desk;
    TakeoutBill m_bill;
    bool m_settled = false;
};
