#pragma once
#include "queries/QueryGrid.h"
#include "queries/QuerySources.h"

// The settled bills of a period with one column per payment method: for every bill the
// amount paid with each method used in the period. Each page of bills is pivoted from its
// payments as the grid reads it; the footers come from two aggregates over the period.
struct BillPivot {
    QStringList methods;        // payment method names, in column order
    QList<GridColumn> columns;  // 账单号, a column per method (captioned with its name), the bill's fields
    QueryStatement rows;        // the bills with their amounts, paged inside (read through QueryRows)
    QueryTotals totals;         // the footers' figures; empty without totals
};

// The bills that pass the filter (its payment method is not used). Methods in the order of
// Fkfs.fkfspl, then the names no longer in Fkfs. A method column is named m1, m2, ... in that
// order; the names are only captions and bound values. withTotals: money columns get footer
// sums. Throws DbError.
BillPivot BuildBillPivot(TFdm& fdm, const SettledBillFilter& filter, bool withTotals);
