#pragma once
#include "data/Fdm.h"
#include <QDateTime>
#include <QStringList>

// A period of the query windows, both bounds included, to the second.
struct QueryPeriod {
    QDateTime start;
    QDateTime end;
};

// The conditions a query window gathers, each with its bound values, joined by AND.
class QueryConditions {
public:
    explicit QueryConditions(const SqlDialect& dialect) : m_dialect(dialect) {}
    // column <= end AND column >= start.
    void AddPeriod(const QString& column, const QueryPeriod& period);
    // column = value; nothing for an empty value (the list's "all" item).
    void AddEquals(const QString& column, const QString& value);
    // Any of the columns contains the typed text, case-insensitively, "%" and "_" matching
    // themselves; nothing when the trimmed text is empty.
    void AddContains(const QStringList& columns, const QString& typed);
    void Add(const QString& condition, const SqlParams& params = {});

    QString Where() const;  // " WHERE ..." or empty
    const SqlParams& Params() const { return m_params; }

private:
    const SqlDialect& m_dialect;
    QStringList m_terms;
    SqlParams m_params;
};

// What a query window lists: rows of one source under its conditions, and the totals of the
// same rows for the grid's footers.
struct QueryStatement {
    QString select = QStringLiteral("*");  // the columns listed
    QString from;                          // table, or tables with their join
    QString where;                         // " WHERE ..." or empty
    QString groupBy;                       // empty: rows as they are
    QString orderBy;                       // a total order, so that rows can be read page by page
    SqlParams params;

    // A source that pages itself holds the mark where one page's LIMIT ? OFFSET ? goes (its
    // last placeholders); any other source is paged at the end.
    static constexpr const char* PageMark = "/*page*/";

    QString RowsSql() const;
    // The rows of one page: bind params, then the page's size and offset.
    QString PageSql() const;
    // One row: COUNT(*) AS row_count, then SUM(x) AS x for each of the columns given.
    // For a grouped statement the sums go over the grouped rows' source rows, which add up the same.
    QString TotalsSql(const SqlDialect& dialect, const QStringList& summed) const;
};

// The totals of a statement's rows: the row count and the sum of each summed column (text
// the column's kind reads back exactly: Money::fromVariant, Quantity::fromVariant).
struct QueryTotals {
    qint64 count = 0;
    QHash<QString, QVariant> sums;
    Money MoneySum(const QString& column) const { return Money::fromVariant(sums.value(column)); }
    Quantity QuantitySum(const QString& column) const { return Quantity::fromVariant(sums.value(column)); }
};

// Throws DbError.
QueryTotals ReadTotals(TFdm& fdm, const QueryStatement& statement, const QStringList& summed);
