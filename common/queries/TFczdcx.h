#pragma once
#include "MemberQuerySources.h"
#include "QueryFrame.h"
#include "members/MemberHost.h"

class QueryGrid;
struct TopUpRecordRow;

// 充值单查询: member top-up records with their member; reprints the slip of the chosen record.
// Only 查找 lists again.
class TFczdcx : public QueryFrame {
    Q_OBJECT
public:
    TFczdcx(MemberHost host, QWidget* parent = nullptr);

    QComboBox* RzComboBox3;  // 所有充值单 / 发卡充值单 / 旧卡充值单
    QComboBox* RzComboBox4;  // introducer
    QComboBox* RzComboBox5;  // operator
    QComboBox* RzComboBox2;  // payment method
    QLineEdit* RzEdit3;      // card number or name
    QPushButton* RzBitBtn3;  // 补打充值单
    QueryGrid* DBGridEh5;

    TopUpRecordFilter Filter() const;
    // The record in the grid's current row (the first when none is chosen); nothing when empty.
    std::optional<TopUpRecordRow> CurrentRecord() const;
    // 补打充值单: nothing while the list is empty.
    void Reprint();

protected:
    void Query() override;

private:
    MemberHost m_host;
};
