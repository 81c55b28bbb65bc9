#pragma once
#include "queries/QuerySources.h"

// The statements of the back office's report windows. An empty list value means the list's
// first item ("所有..."): no condition.

// Settled lines (lbxf) totalled per item: xmbm, xmmc, je (amount), sl (quantity), lbmc.
// Time type: 0 加单时间, 1 结账时间, 2 交班时间, 3 日结时间.
struct ItemRankingFilter {
    QueryPeriod period;
    int timeType = 0;
    QString categoryCode;  // the category and all below it; empty: all
    QString customer;      // customer number, name, pinyin, or part of the member's card number
    QString item;          // item code, name or pinyin
};
QueryStatement ItemRankingQuery(const SqlDialect& dialect, const ItemRankingFilter& filter);

// Settled lines totalled per category: je, sl, lbmc, lbbm. Time type: 0 结账时间, 1 交班时间, 2 日结时间.
struct CategoryRankingFilter {
    QueryPeriod period;
    int timeType = 0;
    QString categoryCode;
};
QueryStatement CategoryRankingQuery(const SqlDialect& dialect, const CategoryRankingFilter& filter);

// System log rows (xtrz) of the period, newest first.
struct SystemLogFilter {
    QueryPeriod period;
    QString operatorCode;
    QString keyword;  // contained in the log text
};
QueryStatement SystemLogQuery(const SqlDialect& dialect, const SystemLogFilter& filter);
