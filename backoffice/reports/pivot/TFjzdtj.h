#pragma once
#include "queries/BillDetailPanes.h"
#include "BillPivot.h"
#include "queries/QueryFrame.h"

class QCheckBox;

namespace backoffice {

// 结帐单统计 of the back office: the settled bills with one column per payment method; a
// click on a bill shows its lines and payments. The period applies on 查找 only.
class TFjzdtj : public QueryFrame {
    Q_OBJECT
public:
    explicit TFjzdtj(TFdm& fdm, QWidget* parent = nullptr);

    QComboBox* RzComboBox5;   // operator
    QLineEdit* RzEdit3;       // name or pinyin
    QLineEdit* RzEdit2;       // tag
    QLineEdit* RzEdit1;       // bill number
    QCheckBox* RzCheckBox1;   // 显示合计
    QLabel* RzLabel11;        // the hint beside it
    QueryGrid* DBGridEh1;     // bills
    QueryGrid* DBGridEh2;     // the chosen bill's lines
    QueryGrid* DBGridEh3;     // the chosen bill's payments
    QLabel* RzLabel10;        // caption of the lines
    QLabel* RzLabel8;         // caption of the payments

    SettledBillFilter Filter() const;
    // The payment methods of the last 查找, in column order.
    const QStringList& Methods() const { return m_methods; }
    void ShowBill(int row);

protected:
    void Query() override;

private:
    void SetWidths();
    QStringList m_methods;
    BillDetailPanes m_detail;
};

}  // namespace backoffice
