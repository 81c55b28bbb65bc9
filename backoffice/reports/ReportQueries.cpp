/*
 * Builds the statements behind the two rankings and the system log; nothing is run here. Each
 * function gathers its conditions in a QueryConditions, then copies the finished text and its
 * parameters into a QueryStatement. Typed text travels as parameters, so the placeholders and the
 * values must keep the same number and order.
 */
#include "ReportQueries.h"
#include "data/LikePattern.h"

namespace {
// The position in columns is the time type, so each list must follow its window's choices. Type 1
// means jzsj for items but jbsj for categories; an index outside the list, such as -1 or 4, falls
// back to the first column.
QString periodColumn(const QStringList& columns, int timeType)
{
    return columns.value(timeType >= 0 && timeType < columns.size() ? timeType : 0);
}

void addCategory(QueryConditions& c, const QString& categoryCode)
{
    // A blank code adds no condition, which leaves all categories in.
    if (!categoryCode.trimmed().isEmpty())
        c.Add(QStringLiteral("lbbm LIKE ? ESCAPE '\\'"), {ContainsPattern(categoryCode.trimmed())});
}
}  // namespace

QueryStatement ItemRankingQuery(const SqlDialect& dialect, const ItemRankingFilter& filter)
{
    QueryConditions c(dialect);
    c.AddPeriod(periodColumn({"xfsj", "jzsj", "jbsj", "rjxf"}, filter.timeType), filter.period);
    addCategory(c, filter.categoryCode);
    if (!filter.customer.trimmed().isEmpty()) {
        const QString like = QStringLiteral(" %1 ? ESCAPE '\\'").arg(dialect.likeInsensitive());
        const QString p = ContainsPattern(filter.customer);
        // arg() puts the same comparison, with its one placeholder, at all four %1 marks; hence
        // the pattern is passed four times. The subquery finds customers through their member card
        // number.
        c.Add(QStringLiteral("(khbh%1 OR khxm%1 OR xmjp%1 OR khbh IN (SELECT Id FROM hy WHERE hybh%1))").arg(like),
              {p, p, p, p});
    }
    c.AddContains({QStringLiteral("xmbm"), QStringLiteral("xmmc"), QStringLiteral("jp")}, filter.item);
    QueryStatement s;
    s.select = QStringLiteral("xmbm, xmmc, %1 AS je, %2 AS sl, lbmc")
                   .arg(dialect.exactSum(QStringLiteral("xfje"), 2), dialect.exactSum(QStringLiteral("xssl"), 3));
    s.from = QStringLiteral("lbxf");
    s.where = c.Where();
    s.params = c.Params();
    // Grouping includes lbmc, so an item found under two categories gives two rows. Every plain
    // selected column must be listed here.
    s.groupBy = QStringLiteral("xmbm, xmmc, lbmc");
    s.orderBy = s.groupBy;
    return s;
}

QueryStatement CategoryRankingQuery(const SqlDialect& dialect, const CategoryRankingFilter& filter)
{
    QueryConditions c(dialect);
    c.AddPeriod(periodColumn({"jzsj", "jbsj", "rjxf"}, filter.timeType), filter.period);
    addCategory(c, filter.categoryCode);
    QueryStatement s;
    s.select = QStringLiteral("%1 AS je, %2 AS sl, lbmc, lbbm")
                   .arg(dialect.exactSum(QStringLiteral("xfje"), 2), dialect.exactSum(QStringLiteral("xssl"), 3));
    s.from = QStringLiteral("lbxf");
    s.where = c.Where();
    s.params = c.Params();
    s.groupBy = QStringLiteral("lbmc, lbbm");
    s.orderBy = s.groupBy;
    return s;
}

QueryStatement SystemLogQuery(const SqlDialect& dialect, const SystemLogFilter& filter)
{
    QueryConditions c(dialect);
    c.AddPeriod(QStringLiteral("xtrz_sj"), filter.period);
    c.AddEquals(QStringLiteral("xtrz_Czy"), filter.operatorCode);
    c.AddContains({QStringLiteral("xtrz_nr")}, filter.keyword);
    QueryStatement s;
    s.from = QStringLiteral("xtrz");
    s.where = c.Where();
    s.params = c.Params();
    // Entries of the same moment are ordered by operator, then text, to keep their order steady.
    s.orderBy = QStringLiteral("xtrz_sj DESC, xtrz_Czy, xtrz_nr");
    return s;
}
