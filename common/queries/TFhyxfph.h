#pragma once
#include "MemberQuerySources.h"
#include "QueryFrame.h"
#include "members/MemberHost.h"

class QueryGrid;

// 会员消费排行: settled-bill totals per member; a click on a member shows his lines, top-ups and
// payments over the period of the last 查找, a double click on a payment the lines of its bill.
class TFhyxfph : public QueryFrame {
    Q_OBJECT
public:
    TFhyxfph(MemberHost host, QWidget* parent = nullptr);

    QLineEdit* RzEdit3;    // name or pinyin
    QueryGrid* DBGridEh1;  // the ranking
    QueryGrid* DBGridEh2;  // the member's lines
    QueryGrid* DBGridEh5;  // the member's top-ups
    QueryGrid* DBGridEh3;  // the member's payments
    QLabel* RzLabel10;
    QLabel* RzLabel8;
    QLabel* RzLabel3;

    MemberRankingFilter Filter() const;
    // Orders the ranking by the column of the title clicked; a second click turns the order.
    void SortByColumn(int column);
    // Shows the details of the member in that row of the ranking.
    void ShowMember(int row);
    // Opens the bill detail of the payment in that row.
    void ShowPaymentBill(int row);

protected:
    void Query() override;

private:
    MemberHost m_host;
    MemberRankingFilter m_found;  // the filter of the last 查找
    QString m_sortColumn;
    bool m_sortDescending = false;
};
