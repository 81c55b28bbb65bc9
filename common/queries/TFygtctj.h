#pragma once
#include "QueryFrame.h"
#include "QuerySources.h"

class QueryGrid;

// 员工提成统计: commission rows grouped, their amounts summed.
class TFygtctj : public QueryFrame {
    Q_OBJECT
public:
    TFygtctj(TFdm& fdm, QWidget* parent = nullptr);

    QComboBox* RzComboBox2;  // commission kind
    QComboBox* RzComboBox3;  // technician
    QComboBox* RzComboBox4;  // service staff
    QComboBox* RzComboBox5;  // operator
    QLineEdit* RzEdit3;      // item or pinyin
    QueryGrid* DBGridEh2;

    CommissionFilter Filter() const;

protected:
    void Query() override;
};
