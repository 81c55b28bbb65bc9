#pragma once
#include "queries/QueryGrid.h"
#include "queries/QuerySources.h"

// The settled bills of a period with one column per payment method: for every bill the
// amount paid with each method used in the period. The amounts are gathered in the
// operator's scratch table, a temporary table of this connection, which the rows read
// until the window drops it.
struct BillPivot {
    QString table;            // the scratch table
    QStringList methods;      // payment method names, in column order
    QList<GridColumn> columns;  // 账单号, a column per method (captioned with its name), the bill's fields
    QueryStatement rows;      // the bills with their amounts
};

// Fills the scratch table for the bills that pass the filter (its payment method is not used).
// Methods in the order of Fkfs.fkfspl, then the names no longer in Fkfs. A method column
// is named m1, m2, ... in that order; the names are only captions and bound values.
// withTotals: money columns get footer sums. Throws DbError.
BillPivot BuildBillPivot(TFdm& fdm, const QString& operatorCode, const SettledBillFilter& filter, bool withTotals);
// Drops the operator's scratch table of this connection, if any; errors are ignored.
void DropBillPivot(TFdm& fdm, const QString& operatorCode);
