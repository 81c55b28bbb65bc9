/*
 * Times the line queries of two windows, each against a bare aggregate. Both sides turn the same
 * LineFilter into a statement with LineQuery, so they share its FROM, WHERE and parameters and
 * differ only in how the result is read. The registered lambdas choose the filters: four over a
 * month for ItemSales, a single day for ConsumptionQuery.
 */
#include "YearOfBusiness.h"
#include "queries/QueryGrid.h"
#include "queries/QuerySources.h"
#include <benchmark/benchmark.h>

// Over the year of settled business (YearOfBusiness.h). The query windows' figure is their
// footers plus the first screen of rows; the bare figure is the aggregate SELECT of the same rows.
namespace {
QueryPeriod month() { return {QDateTime(QDate(2025, 6, 1), QTime(0, 0)), QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59))}; }
QueryPeriod day() { return {QDateTime(QDate(2025, 6, 10), QTime(0, 0)), QDateTime(QDate(2025, 6, 10), QTime(23, 59, 59))}; }

// The later filters start as copies of settled, so they share its month, and the category and tag
// filters also keep its timeType of 1.
QList<LineFilter> itemSalesFilters()
{
    LineFilter settled;
    settled.period = month();
    settled.timeType = 1;
    LineFilter dayEnd = settled;
    dayEnd.timeType = 3;
    LineFilter category = settled;
    category.categoryCode = QStringLiteral("XYLFWXM");
    LineFilter tag = settled;
    tag.tag = QStringLiteral("12");
    return {settled, dayEnd, category, tag};
}

// Only the period is set; the other fields keep LineFilter's defaults.
LineFilter consumptionFilter()
{
    LineFilter f;
    f.period = day();
    return f;
}

// What a window shows: the footers and the first screen of rows.
void window(TFdm& fdm, QueryRows& rows, const LineFilter& filter)
{
    const QueryStatement s = LineQuery(fdm.Dialect(), filter);
    benchmark::DoNotOptimize(ReadTotals(fdm, s, {QStringLiteral("xssl"), QStringLiteral("xfje")}).count);
    rows.Reset(fdm, s);
    benchmark::DoNotOptimize(rows.rowCount());
}

void bare(TFdm& fdm, const LineFilter& filter)
{
    const QueryStatement s = LineQuery(fdm.Dialect(), filter);
    // Nothing separates the two markers, so s.where has to bring its own leading space. The
    // two-argument arg fills both in one pass, so a percent sign with a digit inside s.from is not
    // taken for a marker.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT COUNT(*), SUM(xssl), SUM(xfje) FROM %1%2").arg(s.from, s.where), s.params);
    // A query stands before its first row until next is called. An aggregate without GROUP BY
    // gives one row even when no line matches.
    q.next();
    benchmark::DoNotOptimize(q.value(0));
}

void run(benchmark::State& state, DbKind kind, const QList<LineFilter>& filters, bool bareOnly)
{
    BenchDatabase* db = yearbench::Database(kind);
    if (!db) return state.SkipWithError("database not available");
    TFdm& fdm = db->fdm();
    // Kept across filters and iterations, so the window figure includes replacing the previous
    // rows but not creating the object.
    QueryRows rows(LineGridColumns());
    // One iteration goes through the whole filter list: an ItemSales time is the sum of four
    // queries, a ConsumptionQuery time is that of one.
    for (auto _ : state)
        for (const LineFilter& f : filters) {
            if (bareOnly) bare(fdm, f);
            else window(fdm, rows, f);
        }
}

// Named as the pairs compare: ItemSales/<database> against ItemSalesBare/<database>.
const bool registered = [] {
    for (DbKind kind : {DbKind::Sqlite, DbKind::Postgres}) {
        const std::string label = BenchDatabase::kindLabel(kind).toStdString();
        // The filter list is built when the benchmark calls the lambda, ahead of the timed loop,
        // and lives until run returns.
        benchmark::RegisterBenchmark(("ItemSales/" + label).c_str(),
                                     [kind](benchmark::State& s) { run(s, kind, itemSalesFilters(), false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ItemSalesBare/" + label).c_str(),
                                     [kind](benchmark::State& s) { run(s, kind, itemSalesFilters(), true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ConsumptionQuery/" + label).c_str(),
                                     [kind](benchmark::State& s) { run(s, kind, {consumptionFilter()}, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ConsumptionQueryBare/" + label).c_str(),
                                     [kind](benchmark::State& s) { run(s, kind, {consumptionFilter()}, true); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
}  // namespace
