/*
 * Builds the SQL of a query window from its parts. QueryConditions gathers terms and their values
 * side by side, and QueryStatement joins the finished parts into a full, paged or totals query.
 * All three use the same params, so placeholders must keep their order in each.
 */
#include "QueryStatement.h"
#include "data/LikePattern.h"
#include <QSqlRecord>

void QueryConditions::AddPeriod(const QString& column, const QueryPeriod& period)
{
    // The end is bound first because its placeholder comes first.
    Add(QStringLiteral("%1 <= ? AND %1 >= ?").arg(column), {period.end, period.start});
}

void QueryConditions::AddEquals(const QString& column, const QString& value)
{
    if (value.isEmpty()) return;
    Add(QStringLiteral("%1 = ?").arg(column), {value});
}

void QueryConditions::AddContains(const QStringList& columns, const QString& typed)
{
    if (typed.trimmed().isEmpty()) return;
    QStringList any;
    SqlParams params;
    for (const QString& column : columns) {
        any << QStringLiteral("%1 %2 ? ESCAPE '\\'").arg(column, m_dialect.likeInsensitive());
        params << ContainsPattern(typed);
    }
    // Three columns give three placeholders and three copies of the pattern. The brackets keep the
    // ORs together, as AND binds tighter when Where joins the terms.
    Add(u'(' + any.join(QStringLiteral(" OR ")) + u')', params);
}

void QueryConditions::Add(const QString& condition, const SqlParams& params)
{
    // The text is taken as it is: it needs one value per placeholder, in order, and its own
    // brackets around an OR.
    m_terms << condition;
    m_params << params;
}

QString QueryConditions::Where() const
{
    return m_terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_terms.join(QStringLiteral(" AND "));
}

QString QueryStatement::RowsSql() const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2%3").arg(select, from, where);
    if (!groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupBy;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

QString QueryStatement::PageSql() const
{
    static const QString page = QStringLiteral("LIMIT ? OFFSET ?");
    const QString mark = QString::fromLatin1(PageMark);
    QString sql = RowsSql();
    // Outside paging the mark stays in the text as an SQL comment, so the full and totals queries
    // of such a source cover every row.
    return sql.contains(mark) ? sql.replace(mark, page) : sql + u' ' + page;
}

QString QueryStatement::TotalsSql(const SqlDialect& dialect, const QStringList& summed) const
{
    // Thousandths hold money and quantities alike.
    const auto sum = [&](const QString& column) { return dialect.exactSum(column, 3) + QStringLiteral(" AS ") + column; };
    QString columns = QStringLiteral("COUNT(*) AS row_count");
    for (const QString& c : summed) columns += QStringLiteral(", ") + sum(c);
    // Here select is dropped, so the params must all belong to from and where.
    if (groupBy.isEmpty()) return QStringLiteral("SELECT %1 FROM %2%3").arg(columns, from, where);
    // The grouped rows are counted; the sums over them equal the sums over their source rows.
    QString grouped = QStringLiteral("SELECT %1 FROM %2%3 GROUP BY %4").arg(select, from, where, groupBy);
    QString outer = QStringLiteral("COUNT(*) AS row_count");
    // The name must be one the inner select gives out, such as je for a summed tcje.
    for (const QString& c : summed) outer += QStringLiteral(", ") + dialect.exactSum(QStringLiteral("g.") + c, 3) + QStringLiteral(" AS ") + c;
    return QStringLiteral("SELECT %1 FROM (%2) g").arg(outer, grouped);
}

QueryTotals ReadTotals(TFdm& fdm, const QueryStatement& statement, const QStringList& summed)
{
    QSqlQuery& q = fdm.RunKept(statement.TotalsSql(fdm.Dialect(), summed), statement.params);
    QueryTotals totals;
    if (q.next()) {
        totals.count = q.value(0).toLongLong();
        // Column 0 is the count, so summed[0] is read from column 1.
        for (int i = 0; i < summed.size(); ++i) totals.sums.insert(summed[i], q.value(i + 1));
    }
    q.finish();
    return totals;
}
