#pragma once
#include "MemberQuerySources.h"
#include "QueryFrame.h"
#include "members/MemberHost.h"

class QueryGrid;

// 积分明细统计: the points ledger with its member. Empty until 查找, which alone lists again.
class TFjfmxtj : public QueryFrame {
    Q_OBJECT
public:
    TFjfmxtj(MemberHost host, QWidget* parent = nullptr);

    QComboBox* RzComboBox4;  // 所有类别 / 结账积分 / 扣减积分 / 增加积分
    QLineEdit* RzEdit3;      // card number, name or pinyin
    QueryGrid* DBGridEh5;

    PointsLedgerFilter Filter() const;

protected:
    void Query() override;

private:
    MemberHost m_host;
};
