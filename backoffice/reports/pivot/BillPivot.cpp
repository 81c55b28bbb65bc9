#include "BillPivot.h"

namespace {
QString methodColumn(int i) { return QStringLiteral("m%1").arg(i + 1); }

// The methods paid on the bills, in the order of the payment method list, then the others.
QStringList methodsOf(TFdm& fdm, const QueryStatement& bills)
{
    QSqlQuery q = fdm.Run(
        QStringLiteral("SELECT f.fkmc FROM Fkmx f LEFT JOIN Fkfs m ON m.Fkfsmc = f.fkmc "
                       "WHERE f.fkZdh IN (SELECT Zdh FROM Jzzd%1) GROUP BY f.fkmc "
                       "ORDER BY CASE WHEN MIN(m.fkfspl) IS NULL THEN 1 ELSE 0 END, MIN(m.fkfspl), f.fkmc")
            .arg(bills.where),
        bills.params);
    QStringList methods;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!name.trimmed().isEmpty()) methods << name;
    }
    return methods;
}

QList<GridColumn> columnsOf(const QStringList& methods, bool withTotals)
{
    using K = GridColumn::Kind;
    const auto sum = withTotals ? GridColumn::Footer::Sum : GridColumn::Footer::None;
    QList<GridColumn> columns{{"账单号", "账单号"}};
    for (int i = 0; i < methods.size(); ++i) columns.append({methodColumn(i), methods[i].trimmed(), K::Money, false, sum});
    columns += QList<GridColumn>{{"台号", "台号"}, {"客户", "客户"}, {"消费额", "消费额", K::Money, false, sum},
                                 {"折优惠", "折优惠", K::Money, false, sum}, {"赠送", "赠送", K::Money, false, sum},
                                 {"抹零", "抹零", K::Money, false, sum}, {"应收", "应收", K::Money, false, sum},
                                 {"备注", "备注"}, {"结账时间", "结账时间", K::DateTime}, {"操作员", "操作员"},
                                 {"折扣方案", "折扣方案"}, {"交班时间", "交班时间", K::DateTime},
                                 {"相关手牌", "相关手牌"}, {"修改时间", "修改时间", K::DateTime}, {"修改日志", "修改日志"}};
    return columns;
}
}  // namespace

BillPivot BuildBillPivot(TFdm& fdm, const QString& operatorCode, const SettledBillFilter& filter, bool withTotals)
{
    SettledBillFilter billsOnly = filter;
    billsOnly.paymentMethod.clear();
    const QueryStatement bills = SettledBillQuery(fdm.Dialect(), billsOnly);
    BillPivot pivot;
    pivot.table = TFdm::ScratchTableName(operatorCode);
    pivot.methods = methodsOf(fdm, bills);

    const SqlDialect& d = fdm.Dialect();
    QString definitions = QStringLiteral("账单号 %1 PRIMARY KEY").arg(d.text(50));
    QString sums;
    SqlParams params;
    for (int i = 0; i < pivot.methods.size(); ++i) {
        definitions += QStringLiteral(", %1 %2 DEFAULT 0").arg(methodColumn(i), d.money());
        sums += QStringLiteral(", COALESCE(SUM(CASE WHEN f.fkmc = ? THEN f.fkje END), 0)");
        params << pivot.methods[i];
    }
    fdm.CreateScratchTable(pivot.table, definitions);
    QStringList filled{QStringLiteral("账单号")};
    for (int i = 0; i < pivot.methods.size(); ++i) filled << methodColumn(i);
    // One pass over the period's bills and their payments.
    fdm.Run(QStringLiteral("INSERT INTO %1 (%2) SELECT b.Zdh%3 FROM (SELECT Zdh FROM Jzzd%4) b "
                           "LEFT JOIN Fkmx f ON f.fkZdh = b.Zdh GROUP BY b.Zdh")
                .arg(d.temporaryTable(pivot.table), filled.join(QStringLiteral(", ")), sums, bills.where),
            params + bills.params);
    // Planner figures for the new table: the rows are read joined with the bills, page by page.
    fdm.Run(QStringLiteral("ANALYZE %1").arg(d.temporaryTable(pivot.table)));

    pivot.columns = columnsOf(pivot.methods, withTotals);
    // The bills' fields under their captions in a derived table, so that the footers can sum them by name.
    static const char* const periods[] = {"jzsj", "jbsj", "rjsj"};
    const QString period = QString::fromLatin1(periods[filter.timeType >= 0 && filter.timeType < 3 ? filter.timeType : 0]);
    QueryStatement& s = pivot.rows;
    s.select = QStringLiteral("*");
    s.from = QStringLiteral("(SELECT p.*, zdfth AS 台号, zdkhxm AS 客户, xfje AS 消费额, yhje AS 折优惠, zsje AS 赠送, "
                            "mlje AS 抹零, ysje AS 应收, jzbz AS 备注, jzsj AS 结账时间, Users AS 操作员, "
                            "ZKms AS 折扣方案, jbsj AS 交班时间, lhsp AS 相关手牌, xgsj AS 修改时间, xgms AS 修改日志, "
                            "%1 AS pivot_order FROM Jzzd JOIN %2 p ON p.账单号 = Jzzd.Zdh%3) b")
                 .arg(period, d.temporaryTable(pivot.table), bills.where);
    s.params = bills.params;
    s.orderBy = QStringLiteral("pivot_order, 账单号");
    return pivot;
}

void DropBillPivot(TFdm& fdm, const QString& operatorCode)
{
    const QString table = TFdm::ScratchTableName(operatorCode);
    if (!TFdm::IsSafeIdentifier(table)) return;
    try {
        fdm.Run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(fdm.Dialect().temporaryTable(table)));
    } catch (const DbError& e) {
        qWarning("bill pivot: %s", qPrintable(e.detail()));
    }
}
