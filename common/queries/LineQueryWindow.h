#pragma once
#include "QueryFrame.h"
#include "QuerySources.h"

class QueryGrid;

// What the item sales detail and the consumption query share: the consumption lines, settled
// or open, filtered by period, staff, operator, tag, voucher and item.
class LineQueryWindow : public QueryFrame {
    Q_OBJECT
public:
    // quantityFooter: the 数量 column also sums in the footer.
    LineQueryWindow(TFdm& fdm, const QString& objectName, const QString& title, bool quantityFooter,
                    QWidget* parent = nullptr);

    QComboBox* RzComboBox2;  // 已结账单 / 未结账单
    QComboBox* RzComboBox3;  // technician
    QComboBox* RzComboBox4;  // service staff
    QComboBox* RzComboBox5;  // operator
    QLineEdit* RzEdit2;      // tag
    QLineEdit* RzEdit1;      // voucher
    QLineEdit* RzEdit3;      // item
    QueryGrid* DBGridEh2;

    virtual LineFilter Filter() const;

protected:
    void Query() override;
    // Selections and typing run 查找 again.
    void FindOnFilters();
};
