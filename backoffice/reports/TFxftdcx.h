#pragma once
#include "queries/QueryFrame.h"
#include "queries/QuerySources.h"

class QCheckBox;
class QueryGrid;

// 消费退单查询: the refund lines, settled or open, of a period.
class TFxftdcx : public QueryFrame {
    Q_OBJECT
public:
    explicit TFxftdcx(TFdm& fdm, QWidget* parent = nullptr);

    QComboBox* RzComboBox5;  // operator
    QLineEdit* RzEdit2;      // 房间号
    QLineEdit* RzEdit3;      // 项目名称
    QCheckBox* RzCheckBox1;  // 统计未结账的
    QCheckBox* RzCheckBox2;  // 统计已结账的
    QueryGrid* DBGridEh2;

    // Open lines only when 统计未结账的 alone is ticked; else the settled lines.
    LineFilter Filter() const;

protected:
    void Query() override;
};
