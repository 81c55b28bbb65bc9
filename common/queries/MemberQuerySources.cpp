/*
 * Composes the SQL of the member windows and reads two of their choice lists. The statement
 * functions run nothing: they return text and bound parameters, which a grid later runs. In each,
 * the time type picks the column that both limits the period and, except in the ranking and the
 * member's lines, leads the order. Typed values are bound as parameters; only column names and the
 * dialect's own words are put into the text.
 */
#include "MemberQuerySources.h"
#include "data/LikePattern.h"

namespace {
// The column at the place timeType; a number outside the list takes the first. With CzCreated,
// Czjbsj, Czrjsj, the number 2 gives Czrjsj, while 3 or -1 gives CzCreated.
QString periodColumn(std::initializer_list<const char*> columns, int timeType)
{
    const int at = timeType >= 0 && timeType < int(columns.size()) ? timeType : 0;
    return QString::fromLatin1(*(columns.begin() + at));
}

// The first column of each row, trimmed, in the order the statement gives; an empty result is an
// empty list.
QStringList listOf(TFdm& fdm, const QString& sql)
{
    QSqlQuery q = fdm.Run(sql);
    QStringList values;
    while (q.next()) values << q.value(0).toString().trimmed();
    return values;
}

// Columns of the member's row, so a statement that uses them has to join hy.
const QStringList MemberKeywordColumns{QStringLiteral("hybh"), QStringLiteral("CardNum"), QStringLiteral("hyxm"),
                                       QStringLiteral("hyjp"), QStringLiteral("hydh")};

// Shared by the ranking and MemberLinesQuery, so that a member's lines are picked by the same bill
// time as his totals.
QString rankingPeriodColumn(int timeType) { return periodColumn({"jzsj", "jbsj", "rjsj"}, timeType); }
}  // namespace

QueryStatement TopUpRecordQuery(const SqlDialect& dialect, const TopUpRecordFilter& filter)
{
    const QString period = periodColumn({"CzCreated", "Czjbsj", "Czrjsj"}, filter.timeType);
    QueryConditions c(dialect);
    c.AddPeriod(period, filter.period);
    // Kind 0 adds no condition and so lists both sorts.
    if (filter.kind == 1) c.Add(QStringLiteral("CzRemark = ?"), {IssueTopUpRemark});
    if (filter.kind == 2) c.Add(QStringLiteral("CzRemark <> ?"), {IssueTopUpRemark});
    c.AddEquals(QStringLiteral("Czbm"), filter.introducer);
    c.AddEquals(QStringLiteral("CzUser"), filter.operatorCode);
    c.AddContains(MemberKeywordColumns, filter.keyword.trimmed());
    c.AddEquals(QStringLiteral("Czfs"), filter.method);
    QueryStatement s;
    s.select = QStringLiteral("czcs, Czfs, Czdh, CzCreated, CzUser, Czssje, Czczje, CzRemark, CardNum, hyxm, Czjbsj, Czrjsj, "
                              "CZsyd, Czbm, CzHyId");
    s.from = QStringLiteral("hycz JOIN hy ON hycz.CzHyId = hy.Id");
    s.where = c.Where();
    s.params = c.Params();
    // Grids read their rows page by page with an offset. The number after the time orders top-ups
    // of the same moment, which could otherwise change places between two pages.
    s.orderBy = period + QStringLiteral(", Czdh");
    return s;
}

// A column name cannot be bound as a parameter, so orderBy goes into the SQL as text; this fixed
// list decides what may get there. The comparison is case-sensitive.
bool IsRankingColumn(const QString& column)
{
    static const QStringList columns{"xf", "yh", "zs", "ml", "ys", "md", "zdkhxm", "zdkhbh"};
    return columns.contains(column);
}

QueryStatement MemberRankingQuery(const SqlDialect& dialect, const MemberRankingFilter& filter, const QString& orderBy,
                                  bool descending)
{
    QueryConditions c(dialect);
    // A bill without a member: "无" from the checkout, no member id at all from a take-out.
    c.Add(QStringLiteral("zdkhxm <> ? AND zdkhbh <> ?"), {NoMemberName, QStringLiteral("")});
    c.AddPeriod(rankingPeriodColumn(filter.timeType), filter.period);
    if (!filter.keyword.trimmed().isEmpty()) {
        // The bill's own member fields by the keyword as typed, the card number by its trimmed text.
        const QString bill = ContainsPattern(filter.keyword);
        // The patterns are bound in the order of the question marks: three for the bill's fields,
        // the last for the card number. %1 is the dialect's matching operator, not a parameter.
        c.Add(QStringLiteral("(zdkhbh %1 ? ESCAPE '\\' OR zdkhxm %1 ? ESCAPE '\\' OR zdxmjp %1 ? ESCAPE '\\' OR "
                             "zdkhbh IN (SELECT Id FROM hy WHERE hybh %1 ? ESCAPE '\\'))")
                  .arg(dialect.likeInsensitive()),
              {bill, bill, bill, ContainsPattern(filter.keyword.trimmed())});
    }
    QueryStatement s;
    const auto sum = [&](const char* column) { return dialect.exactSum(QString::fromLatin1(column), 2); };
    s.select = QStringLiteral("%1 AS xf, %2 AS yh, %3 AS ys, %4 AS zs, %5 AS md, %6 AS ml, zdkhbh, zdkhxm")
                   .arg(sum("xfje"), sum("yhje"), sum("ysje"), sum("zsje"), sum("mdje"), sum("mlje"));
    s.from = QStringLiteral("Jzzd");
    s.where = c.Where();
    s.params = c.Params();
    // Grouped by id and name together: a member whose bills carry two names gets two rows, each
    // with its own sums.
    s.groupBy = QStringLiteral("zdkhbh, zdkhxm");
    s.orderBy = QStringLiteral("zdkhbh, zdkhxm");
    // A column not on the list is ignored and the member order stays. With xf descending the order
    // becomes "xf DESC, zdkhbh, zdkhxm", so members with equal sums still come in a fixed order.
    if (IsRankingColumn(orderBy))
        s.orderBy = orderBy + (descending ? QStringLiteral(" DESC, ") : QStringLiteral(", ")) + s.orderBy;
    return s;
}

QueryStatement MemberLinesQuery(const QString& memberId, int timeType, const QueryPeriod& period)
{
    // A correlated test per line: the member's few lines, not the period's bills, are read.
    const QString settled = QStringLiteral("Jzzd.") + rankingPeriodColumn(timeType);
    QueryStatement s;
    s.from = QStringLiteral("lbxf");
    // The test khbh > '' makes an empty member id find nothing, instead of every line without a
    // member.
    s.where = QStringLiteral(" WHERE khbh = ? AND khbh > '' AND EXISTS (SELECT 1 FROM Jzzd WHERE Jzzd.Zdh = lbxf.JZdh AND "
                             "Jzzd.zdkhxm <> ? AND %1 <= ? AND %1 >= ?)")
                  .arg(settled);
    // The end is bound before the start because the condition tests <= first.
    s.params = {memberId, NoMemberName, period.end, period.start};
    s.orderBy = QStringLiteral("xfsj, Pkid");
    return s;
}

QueryStatement MemberTopUpsQuery(const QString& memberId, int timeType, const QueryPeriod& period)
{
    const QString column = periodColumn({"CzCreated", "Czjbsj", "Czrjsj"}, timeType);
    QueryStatement s;
    s.select = QStringLiteral("Czdh, hyxm, Czssje, Czczje, CzCreated, CzRemark, CardNum, CzUser");
    s.from = QStringLiteral("hycz JOIN hy ON hycz.CzHyId = hy.Id");
    s.where = QStringLiteral(" WHERE CzHyId = ? AND %1 <= ? AND %1 >= ?").arg(column);
    s.params = {memberId, period.end, period.start};
    s.orderBy = column + QStringLiteral(", Czdh");
    return s;
}

QueryStatement MemberPaymentsQuery(const QString& memberId, int timeType, const QueryPeriod& period)
{
    // The same time type as in the ranking, mapped to this table's own columns: 1 is jbsj here and
    // Czjbsj for the top-ups.
    const QString column = periodColumn({"Created", "jbsj", "fkrj"}, timeType);
    QueryStatement s;
    s.from = QStringLiteral("Fkmx");
    s.where = QStringLiteral(" WHERE Fkkhbh = ? AND %1 <= ? AND %1 >= ?").arg(column);
    s.params = {memberId, period.end, period.start};
    s.orderBy = column + QStringLiteral(", Id");
    return s;
}

QueryStatement PointsLedgerQuery(const SqlDialect& dialect, const PointsLedgerFilter& filter)
{
    const QString period = periodColumn({"jfsj", "jfjb", "jfrj"}, filter.timeType);
    QueryConditions c(dialect);
    c.AddPeriod(period, filter.period);
    if (filter.kind == 1) c.Add(QStringLiteral("jfbm = ?"), {QStringLiteral("结账积分")});
    // Kinds 2 and 3 both take in zero, so an adjustment of exactly 0 points is listed under
    // either.
    if (filter.kind == 2) c.Add(QStringLiteral("jfbm = ? AND zdjf <= 0"), {QStringLiteral("冲减积分")});
    if (filter.kind == 3) c.Add(QStringLiteral("jfbm = ? AND zdjf >= 0"), {QStringLiteral("冲减积分")});
    c.AddContains(MemberKeywordColumns, filter.keyword.trimmed());
    QueryStatement s;
    s.select = QStringLiteral("jfzdh, zdjf, CardNum, hyxm, Users, jfsj, jfbm, jfbz");
    s.from = QStringLiteral("jfmx JOIN hy ON jfmx.Hyid = hy.Id");
    s.where = c.Where();
    s.params = c.Params();
    // The id is qualified because hy, joined here, has an Id too.
    s.orderBy = period + QStringLiteral(", jfmx.id");
    return s;
}

QStringList TopUpMethodNames(TFdm& fdm)
{
    // COALESCE reads a flag that is null as 0. A bare "ck <> 1" is not true for null and would
    // drop the method from the list.
    return listOf(fdm, QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE COALESCE(ck, 0) <> 1 AND COALESCE(yhq, 0) <> 1 AND "
                                      "COALESCE(hyk, 0) <> 1 AND COALESCE(yhfs, 0) <> 1 ORDER BY fkfspl"));
}

QStringList AllStaffNumbers(TFdm& fdm)
{
    return listOf(fdm, QStringLiteral("SELECT yggh FROM ygzl ORDER BY yggh"));
}
