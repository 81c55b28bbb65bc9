#pragma once
#include "QueryFrame.h"
#include "BillDetailPanes.h"
#include "QuerySources.h"

class QueryGrid;

// 结帐单统计: settled bills; a click on a bill shows its lines and payments.
class TFjzdtj : public QueryFrame {
    Q_OBJECT
public:
    TFjzdtj(TFdm& fdm, QWidget* parent = nullptr);

    QComboBox* RzComboBox2;  // payment method
    QComboBox* RzComboBox5;  // operator
    QLineEdit* RzEdit3;      // name or pinyin
    QLineEdit* RzEdit2;      // tag
    QLineEdit* RzEdit1;      // bill number
    QueryGrid* DBGridEh1;    // bills
    QueryGrid* DBGridEh2;    // the chosen bill's lines
    QueryGrid* DBGridEh3;    // the chosen bill's payments
    QLabel* RzLabel10;       // caption of the lines
    QLabel* RzLabel8;        // caption of the payments

    SettledBillFilter Filter() const;
    // Shows the lines and payments of the bill in that row of the bill grid.
    void ShowBill(int row);

protected:
    void Query() override;

private:
    BillDetailPanes m_detail;
};
