/*
 * Turns settled bills and their payment rows into one row per bill with a column per payment
 * method. It first finds the methods used and their sums, then lays out the columns and, if asked,
 * the totals, and last writes the paged statement for the rows. Columns, row fields and totals
 * meet by name: m1, m2 and so on for methods, the caption for bill fields.
 */
#include "BillPivot.h"

namespace {
// Counts from 1 while the lists count from 0, so methods[0] is m1.
QString methodColumn(int i) { return QStringLiteral("m%1").arg(i + 1); }

// The bill's fields under their captions; the money ones are summed in the footers.
struct BillField {
    const char* column;
    const char* caption;
    GridColumn::Kind kind;
};
// The caption is also the SQL alias and the grid's field name, so a change here reaches
// columnsOf(), totalsOf() and the row statement together.
const BillField billFields[] = {
    {"zdfth", "台号", GridColumn::Kind::Text},      {"zdkhxm", "客户", GridColumn::Kind::Text},
    {"xfje", "消费额", GridColumn::Kind::Money},    {"yhje", "折优惠", GridColumn::Kind::Money},
    {"zsje", "赠送", GridColumn::Kind::Money},      {"mlje", "抹零", GridColumn::Kind::Money},
    {"ysje", "应收", GridColumn::Kind::Money},      {"jzbz", "备注", GridColumn::Kind::Text},
    {"jzsj", "结账时间", GridColumn::Kind::DateTime}, {"Users", "操作员", GridColumn::Kind::Text},
    {"ZKms", "折扣方案", GridColumn::Kind::Text},   {"jbsj", "交班时间", GridColumn::Kind::DateTime},
    {"lhsp", "相关手牌", GridColumn::Kind::Text},   {"xgsj", "修改时间", GridColumn::Kind::DateTime},
    {"xgms", "修改日志", GridColumn::Kind::Text},
};

struct MethodSums {
    QStringList methods;
    QList<QVariant> sums;
};

// The methods paid on the bills, in the order of the payment method list, then the others,
// with what each took in all.
MethodSums methodsOf(TFdm& fdm, const QueryStatement& bills)
{
    // The condition follows Jzzd without a space, so unless empty it has to bring its own. A
    // method absent from Fkfs has no fkfspl after the left join and sorts last.
    QSqlQuery q = fdm.Run(
        QStringLiteral("SELECT f.fkmc, %2 FROM Fkmx f LEFT JOIN Fkfs m ON m.Fkfsmc = f.fkmc "
                       "WHERE f.fkZdh IN (SELECT Zdh FROM Jzzd%1) GROUP BY f.fkmc "
                       "ORDER BY CASE WHEN MIN(m.fkfspl) IS NULL THEN 1 ELSE 0 END, MIN(m.fkfspl), f.fkmc")
            .arg(bills.where, fdm.Dialect().exactSum(QStringLiteral("f.fkje"), 2)),
        bills.params);
    MethodSums found;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Skipped in both lists, which have to stay the same length.
        if (name.trimmed().isEmpty()) continue;
        found.methods << name;
        found.sums << q.value(1);
    }
    return found;
}

QList<GridColumn> columnsOf(const QStringList& methods, bool withTotals)
{
    const auto sum = withTotals ? GridColumn::Footer::Sum : GridColumn::Footer::None;
    QList<GridColumn> columns{{"账单号", "账单号"}};
    // Only the heading is trimmed; the list keeps the stored name, because it is compared with
    // fkmc later.
    for (int i = 0; i < methods.size(); ++i) columns.append({methodColumn(i), methods[i].trimmed(), GridColumn::Kind::Money, false, sum});
    for (const BillField& f : billFields) {
        const QString caption = QString::fromUtf8(f.caption);
        columns.append({caption, caption, f.kind, false, f.kind == GridColumn::Kind::Money ? sum : GridColumn::Footer::None});
    }
    return columns;
}

QueryTotals totalsOf(TFdm& fdm, const QueryStatement& bills, const MethodSums& methods)
{
    QStringList sums;
    for (const BillField& f : billFields)
        if (f.kind == GridColumn::Kind::Money) sums << fdm.Dialect().exactSum(QString::fromLatin1(f.column), 2);
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT COUNT(*), %1 FROM Jzzd%2").arg(sums.join(QStringLiteral(", ")), bills.where),
                          bills.params);
    QueryTotals totals;
    if (q.next()) {
        totals.count = q.value(0).toLongLong();
        // Column 0 is the count, so the money sums start at 1 and follow the order of billFields,
        // as the select list does.
        int at = 1;
        for (const BillField& f : billFields)
            if (f.kind == GridColumn::Kind::Money) totals.sums.insert(QString::fromUtf8(f.caption), q.value(at++));
    }
    for (int i = 0; i < methods.methods.size(); ++i) totals.sums.insert(methodColumn(i), methods.sums[i]);
    return totals;
}
}  // namespace

BillPivot BuildBillPivot(TFdm& fdm, const SettledBillFilter& filter, bool withTotals)
{
    SettledBillFilter billsOnly = filter;
    billsOnly.paymentMethod.clear();
    const QueryStatement bills = SettledBillQuery(fdm.Dialect(), billsOnly);
    const MethodSums methods = methodsOf(fdm, bills);
    BillPivot pivot;
    pivot.methods = methods.methods;
    pivot.columns = columnsOf(pivot.methods, withTotals);
    if (withTotals) pivot.totals = totalsOf(fdm, bills, methods);

    // A page of the period's bills in their order, each with its payments summed per method.
    static const char* const periods[] = {"jzsj", "jbsj", "rjsj"};
    const QString period = QString::fromLatin1(periods[filter.timeType >= 0 && filter.timeType < 3 ? filter.timeType : 0]);
    QStringList billColumns{QStringLiteral("Zdh")}, pivoted{QStringLiteral("b.Zdh AS 账单号")};
    SqlParams params;
    for (int i = 0; i < pivot.methods.size(); ++i) {
        pivoted << QStringLiteral("COALESCE(SUM(CASE WHEN f.fkmc = ? THEN f.fkje END), 0) AS %1").arg(methodColumn(i));
        params << pivot.methods[i];
    }
    for (const BillField& f : billFields) {
        billColumns << QString::fromLatin1(f.column);
        pivoted << QStringLiteral("b.%1 AS %2").arg(QString::fromLatin1(f.column), QString::fromUtf8(f.caption));
    }
    QStringList grouped;
    for (const QString& c : billColumns) grouped << QStringLiteral("b.") + c;
    QueryStatement& s = pivot.rows;
    s.select = QStringLiteral("*");
    // PageMark sits in the inner query, so a page counts bills and not payment rows. The left join
    // keeps a bill without payments, with 0 under each method, and the grouping folds a bill with
    // three payments back into one row.
    s.from = QStringLiteral("(SELECT %1, b.pivot_order FROM (SELECT %2, %3 AS pivot_order FROM Jzzd%4 ORDER BY %3, Zdh %5) b "
                            "LEFT JOIN Fkmx f ON f.fkZdh = b.Zdh GROUP BY %6, b.pivot_order) p")
                 .arg(pivoted.join(QStringLiteral(", ")), billColumns.join(QStringLiteral(", ")), period, bills.where,
                      QString::fromLatin1(QueryStatement::PageMark), grouped.join(QStringLiteral(", ")));
    // The placeholders for the method names stand in the select list, ahead of the bills'
    // condition, so they are bound first.
    s.params = params + bills.params;
    // Grouping does not keep the inner order, so it is set again here.
    s.orderBy = QStringLiteral("pivot_order, 账单号");
    return pivot;
}
