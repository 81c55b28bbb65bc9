#pragma once
#include "QueryStatement.h"

// The statements of the member query windows: top-up records, the consumption ranking with a
// member's details, and the points ledger. A list value that is empty means the list's first
// item ("所有..."): no condition. Keywords match case-insensitively, "%" and "_" as typed.

// Top-up records (hycz) with their member. Time type: 0 充值时间, 1 交班时间, 2 日结时间.
// Kind: 0 所有充值单, 1 发卡充值单 (written at card issue), 2 旧卡充值单 (all others).
struct TopUpRecordFilter {
    QueryPeriod period;
    int timeType = 0;
    int kind = 0;
    QString introducer;  // staff number
    QString operatorCode;
    QString method;      // payment method name
    QString keyword;     // card number, card's own number, name, pinyin or telephone
};
QueryStatement TopUpRecordQuery(const SqlDialect& dialect, const TopUpRecordFilter& filter);

// The remark of the top-up written at card issue.
inline const QString IssueTopUpRemark = QStringLiteral("发卡充值");
// The member name of a bill without a member.
inline const QString NoMemberName = QStringLiteral("无");

// Settled-bill totals per member id and name (bills without a member left out): xf, yh, ys, zs,
// md, ml. Time type: 0 结账时间, 1 交班时间, 2 日结时间. The keyword matches the member id, name or
// pinyin of the bill, or the card number of the member.
struct MemberRankingFilter {
    QueryPeriod period;
    int timeType = 0;
    QString keyword;
};
// orderBy: one of the ranking's columns (xf, yh, zs, ml, ys, md, zdkhxm, zdkhbh), or empty for
// the member order.
QueryStatement MemberRankingQuery(const SqlDialect& dialect, const MemberRankingFilter& filter,
                                  const QString& orderBy = {}, bool descending = false);
// The ranking's columns that can order it.
bool IsRankingColumn(const QString& column);

// One member's history over the period of a ranking, by the ranking's time type: his lines on
// bills of the period, his top-ups by their own times, and the payments of bills charged to him.
QueryStatement MemberLinesQuery(const QString& memberId, int timeType, const QueryPeriod& period);
QueryStatement MemberTopUpsQuery(const QString& memberId, int timeType, const QueryPeriod& period);
QueryStatement MemberPaymentsQuery(const QString& memberId, int timeType, const QueryPeriod& period);

// The points ledger (jfmx) with its member. Time type: 0 积分时间, 1 交班时间, 2 日结时间.
// Kind: 0 所有类别, 1 结账积分, 2 扣减积分 (adjustments of 0 or less), 3 增加积分 (0 or more).
struct PointsLedgerFilter {
    QueryPeriod period;
    int timeType = 0;
    int kind = 0;
    QString keyword;  // card number, card's own number, name, pinyin or telephone
};
QueryStatement PointsLedgerQuery(const SqlDialect& dialect, const PointsLedgerFilter& filter);

// The choices of the top-up lists. Each throws DbError.
// Methods that are neither count card, voucher, member card nor discount method.
QStringList TopUpMethodNames(TFdm& fdm);
QStringList AllStaffNumbers(TFdm& fdm);
