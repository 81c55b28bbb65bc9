#pragma once
#include "QueryFrame.h"
#include "QuerySources.h"

class QCheckBox;
class QueryGrid;

// 付款方式明细: payment rows, with or without the count cards.
class TFfkfsmx : public QueryFrame {
    Q_OBJECT
public:
    TFfkfsmx(TFdm& fdm, QWidget* parent = nullptr);

    QComboBox* RzComboBox2;  // payment method
    QComboBox* RzComboBox5;  // operator
    QLineEdit* RzEdit3;      // name or pinyin
    QCheckBox* RzCheckBox1;  // 除次卡以外的
    QCheckBox* RzCheckBox2;  // 仅统计次卡
    QueryGrid* DBGridEh3;

    PaymentFilter Filter() const;

protected:
    void Query() override;
};
