/*
 * Turns the choices of the query windows into QueryStatement values, and reads the lists those
 * choices come from. The filtered queries gather optional conditions in a QueryConditions, then
 * copy its WHERE text and its bound values into the statement together, after the last condition
 * is added, so that placeholders and values match. These statements are not run here, while the
 * list functions query the database at once.
 */
#include "QuerySources.h"
#include "data/LikePattern.h"

namespace {
// An index out of range falls back to the first column instead of reading past the array: with
// count 3, type 2 gives the third column, 3 or -1 the first. The name becomes SQL text, so it must
// come from a fixed array.
QString periodColumn(const char* const* columns, int count, int timeType)
{
    return QString::fromLatin1(columns[timeType >= 0 && timeType < count ? timeType : 0]);
}

QStringList listOf(TFdm& fdm, const QString& sql, const SqlParams& params = {})
{
    QSqlQuery q = fdm.Run(sql, params);
    QStringList values;
    while (q.next()) values << q.value(0).toString().trimmed();
    return values;
}
}  // namespace

QueryStatement SettledBillQuery(const SqlDialect& dialect, const SettledBillFilter& filter)
{
    static const char* const periods[] = {"jzsj", "jbsj", "rjsj"};
    const QString period = periodColumn(periods, 3, filter.timeType);
    QueryConditions c(dialect);
    c.AddPeriod(period, filter.period);
    // The subquery keeps one row per bill however many of its payments match; a join to Fkmx would
    // repeat the bill and raise the footer's count and sums.
    if (!filter.paymentMethod.isEmpty())
        c.Add(QStringLiteral("Zdh IN (SELECT fkZdh FROM Fkmx WHERE fkmc = ?)"), {filter.paymentMethod});
    c.AddEquals(QStringLiteral("Users"), filter.operatorCode);
    c.AddContains({QStringLiteral("zdkhbh"), QStringLiteral("zdkhxm"), QStringLiteral("zdxmjp")}, filter.name);
    c.AddContains({QStringLiteral("lhsp"), QStringLiteral("zdfth")}, filter.tag);
    c.AddContains({QStringLiteral("Zdh")}, filter.billNumber);
    QueryStatement s;
    s.from = QStringLiteral("Jzzd");
    s.where = c.Where();
    s.params = c.Params();
    // Zdh orders bills that share a time; paging by offset could repeat or skip rows whose order
    // is left open.
    s.orderBy = period + QStringLiteral(", Zdh");
    return s;
}

QueryStatement BillLinesQuery(const QString& billNumber)
{
    QueryStatement s;
    s.from = QStringLiteral("lbxf");
    // The number is bound even when empty, unlike in AddEquals, so an empty one never widens the
    // list to every line. The leading space is needed because RowsSql puts this text straight
    // after the table name.
    s.where = QStringLiteral(" WHERE JZdh = ?");
    s.params = {billNumber};
    s.orderBy = QStringLiteral("xfsj, Pkid");
    return s;
}

QueryStatement BillPaymentsQuery(const QString& billNumber)
{
    QueryStatement s;
    s.from = QStringLiteral("Fkmx");
    s.where = QStringLiteral(" WHERE fkZdh = ?");
    s.params = {billNumber};
    s.orderBy = QStringLiteral("Id");
    return s;
}

QueryStatement CommissionQuery(const SqlDialect& dialect, const CommissionFilter& filter)
{
    static const char* const periods[] = {"tcjzsj", "tcjbsj", "tcrjsj"};
    // The select below lists these same columns beside the sum. A plain column added there belongs
    // here too, since standard SQL wants it grouped, and it may split groups into more rows.
    static const QString grouped = QStringLiteral(
        "tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcgh, tcxm, tcygjp, tczl, tcrjsj, tcjzsj, tcjbsj, syd, tcczy");
    QueryConditions c(dialect);
    c.AddPeriod(periodColumn(periods, 3, filter.timeType), filter.period);
    if (filter.kind == 1) c.AddEquals(QStringLiteral("tczl"), QStringLiteral("技师"));
    if (filter.kind == 2) c.AddEquals(QStringLiteral("tczl"), QStringLiteral("服务"));
    c.AddEquals(QStringLiteral("tcgh"), filter.technician);
    c.AddEquals(QStringLiteral("tcgh"), filter.serviceStaff);
    c.AddEquals(QStringLiteral("tcczy"), filter.operatorCode);
    c.AddContains({QStringLiteral("tcxmmc"), QStringLiteral("tcxmbm"), QStringLiteral("tcxmjp")}, filter.keyword);
    QueryStatement s;
    s.select = QStringLiteral("tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcgh, tcxm, tcygjp, tczl, tcrjsj, tcjzsj, "
                              "tcjbsj, syd, %1 AS je, tcczy")
                   .arg(dialect.exactSum(QStringLiteral("tcje"), 2));
    s.from = QStringLiteral("Ygtcmx");
    s.where = c.Where();
    s.params = c.Params();
    s.groupBy = grouped;
    // No two grouped rows agree in all the grouped columns, so putting them after the period
    // column leaves no ties between pages.
    s.orderBy = QString::fromLatin1(periods[filter.timeType >= 0 && filter.timeType < 3 ? filter.timeType : 0]) +
                QStringLiteral(", ") + grouped;
    return s;
}

QueryStatement PaymentQuery(const SqlDialect& dialect, const PaymentFilter& filter)
{
    static const char* const periods[] = {"Created", "jbsj", "fkrj"};
    const QString period = periodColumn(periods, 3, filter.timeType);
    // The subquery refers to the outer row by the table name Fkmx, so the statement's source must
    // keep that name without an alias. With both flags set, the condition and its negation are
    // joined by AND and no row is listed.
    static const QString countCard = QStringLiteral("EXISTS (SELECT 1 FROM Fkfs WHERE Fkfsmc = Fkmx.fkmc AND ck = 1)");
    QueryConditions c(dialect);
    c.AddPeriod(period, filter.period);
    c.AddEquals(QStringLiteral("fkmc"), filter.method);
    if (filter.allButCountCards) c.Add(QStringLiteral("NOT ") + countCard);
    if (filter.countCardsOnly) c.Add(countCard);
    c.AddEquals(QStringLiteral("Users"), filter.operatorCode);
    c.AddContains({QStringLiteral("Fkkhbh"), QStringLiteral("Fkkhxm"), QStringLiteral("Fkxmjp")}, filter.keyword);
    QueryStatement s;
    s.from = QStringLiteral("Fkmx");
    s.where = c.Where();
    s.params = c.Params();
    s.orderBy = period + QStringLiteral(", Id");
    return s;
}

QueryStatement LineQuery(const SqlDialect& dialect, const LineFilter& filter)
{
    static const char* const periods[] = {"xfsj", "jzsj", "jbsj", "rjxf"};
    const QString period = periodColumn(periods, 4, filter.timeType);
    QueryConditions c(dialect);
    c.AddPeriod(period, filter.period);
    c.AddEquals(QStringLiteral("jsgh"), filter.technician);
    c.AddEquals(QStringLiteral("fwygh"), filter.serviceStaff);
    c.AddEquals(QStringLiteral("Users"), filter.operatorCode);
    c.AddContains({QStringLiteral("fth"), QStringLiteral("xfhb")}, filter.tag);
    c.AddContains({QStringLiteral("sjdh")}, filter.voucher);
    c.AddContains({QStringLiteral("xmbm"), QStringLiteral("xmmc"), QStringLiteral("jp")}, filter.item);
    if (!filter.categoryCode.trimmed().isEmpty())
        c.Add(QStringLiteral("lbbm LIKE ? ESCAPE '\\'"), {ContainsPattern(filter.categoryCode.trimmed())});
    if (filter.refundsOnly) c.Add(QStringLiteral("Pkid LIKE ?"), {QStringLiteral("%T%")});
    QueryStatement s;
    // Both tables get the same conditions and order, so a column named in this function must exist
    // in each.
    s.from = filter.openLines ? QStringLiteral("TLbxf") : QStringLiteral("lbxf");
    s.where = c.Where();
    s.params = c.Params();
    s.orderBy = period + QStringLiteral(", Pkid");
    return s;
}

QStringList PaymentMethodNames(TFdm& fdm)
{
    return listOf(fdm, QStringLiteral("SELECT Fkfsmc FROM Fkfs ORDER BY fkfspl"));
}

QStringList OperatorCodes(TFdm& fdm)
{
    return listOf(fdm, QStringLiteral("SELECT user_bh FROM Users ORDER BY user_bh"));
}

QStringList StaffNumbers(TFdm& fdm, const QString& titleMark)
{
    return listOf(fdm, QStringLiteral("SELECT yggh FROM ygzl WHERE ygzw LIKE ? ESCAPE '\\' ORDER BY yggh"),
                  {ContainsPattern(titleMark)});
}

QList<ItemCategory> ItemCategoriesUnder(TFdm& fdm, const QString& parentCode)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT kinid, kindname, Remark, sign, leve, SRemark FROM xmlb WHERE Parent = ?"),
                          {parentCode});
    QList<ItemCategory> categories;
    // The braces fill ItemCategory by position: it holds sign before remark, while the select
    // reads Remark before sign, hence value 3 ahead of value 2. A change to either order must be
    // matched here.
    while (q.next())
        categories.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(3).toString().trimmed(),
                           q.value(2).toString().trimmed(), q.value(4).toInt(), q.value(5).toString()});
    return categories;
}
