#pragma once
#include "QueryStatement.h"

// The statements of the query windows, built from what the operator chose. A list value
// that is empty means the list's first item ("所有..."): no condition.

// Settled bills (Jzzd). Time type: 0 结账时间, 1 交班时间, 2 日结时间.
struct SettledBillFilter {
    QueryPeriod period;
    int timeType = 0;
    QString paymentMethod;  // a bill with any payment of this method
    QString operatorCode;
    QString name;           // customer number, name or pinyin
    QString tag;            // related tags or the bill's main tag
    QString billNumber;
};
QueryStatement SettledBillQuery(const SqlDialect& dialect, const SettledBillFilter& filter);
QueryStatement BillLinesQuery(const QString& billNumber);
QueryStatement BillPaymentsQuery(const QString& billNumber);

// Commission rows (Ygtcmx) grouped, their amounts summed as je. Kind: 0 all, 1 技师, 2 服务.
struct CommissionFilter {
    QueryPeriod period;
    int timeType = 0;
    int kind = 0;
    QString technician;
    QString serviceStaff;  // filters the same staff-number column as the technician
    QString operatorCode;
    QString keyword;       // item name, code or pinyin
};
QueryStatement CommissionQuery(const SqlDialect& dialect, const CommissionFilter& filter);

// Payments (Fkmx). Time type: 0 付款时间 (Created), 1 交班时间, 2 日结时间. A payment whose method
// is no longer among the payment methods counts as no count card.
struct PaymentFilter {
    QueryPeriod period;
    int timeType = 0;
    QString method;
    bool allButCountCards = false;
    bool countCardsOnly = false;
    QString operatorCode;
    QString keyword;  // customer number, name or pinyin
};
QueryStatement PaymentQuery(const SqlDialect& dialect, const PaymentFilter& filter);

// Consumption lines, settled (lbxf) or open (TLbxf). Time type: 0 加单时间, 1 结账时间,
// 2 交班时间, 3 日结时间.
struct LineFilter {
    QueryPeriod period;
    int timeType = 0;
    bool openLines = false;
    QString technician;
    QString serviceStaff;
    QString operatorCode;
    QString tag;           // the line's tag or its group's main tag
    QString voucher;       // hand-written voucher number
    QString item;          // item code, name or pinyin
    QString categoryCode;  // the category and all below it (a code ends with its parent's); empty: all
    bool refundsOnly = false;  // the refund lines only: their id carries "T"
};
QueryStatement LineQuery(const SqlDialect& dialect, const LineFilter& filter);

// The choices of the lists. Each throws DbError.
QStringList PaymentMethodNames(TFdm& fdm);
QStringList OperatorCodes(TFdm& fdm);
// Staff whose job title code contains the mark ("JS" technicians, "FW" service staff).
QStringList StaffNumbers(TFdm& fdm, const QString& titleMark);

struct ItemCategory {
    QString kinid;
    QString name;
    QString sign;
    QString remark;
    int level = 0;
    QString shortRemark;  // SRemark, as stored
};
// The categories directly under the parent code, in the order the database returns them.
QList<ItemCategory> ItemCategoriesUnder(TFdm& fdm, const QString& parentCode);
