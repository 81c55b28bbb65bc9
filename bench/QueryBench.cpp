#include "BenchDatabase.h"
#include "queries/QueryGrid.h"
#include "queries/QuerySources.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>

// A year of settled business: 1,000,000 lines (one every 30 seconds) on 100,000 bills. The
// query windows' figure is their footers plus the first screen of rows; the bare figure is
// the aggregate SELECT of the same rows.
namespace {
constexpr int Lines = 1000000;
constexpr int Bills = 100000;
const QDate Start(2025, 1, 1);

// A date-time expression: the start of the year plus the minutes expression.
QString minutesAfterStart(const SqlDialect& d, const QString& minutes)
{
    return d.addMinutes(d.isPostgres() ? QStringLiteral("TIMESTAMP '2025-01-01 00:00:00'") : QStringLiteral("'2025-01-01 00:00:00'"),
                        minutes);
}

void fill(TFdm& fdm)
{
    const SqlDialect& d = fdm.Dialect();
    const QString numbers = QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM seq WHERE n < %1) ");
    fdm.Transaction([&] {
        fdm.Run(numbers.arg(Lines - 1) +
                QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, fth, xfhb, lbbm, xmbm, xmmc, jp, xssl, xfje, Users, xfsj, jzsj, jbsj, rjxf) "
                               "SELECT 'L' || CAST(n AS TEXT), 'Z' || CAST(n / 10 AS TEXT), 'T' || CAST(n % 500 AS TEXT), "
                               "'T' || CAST((n / 10) % 500 AS TEXT), "
                               "CASE n % 3 WHEN 0 THEN '01XYLFWXM' WHEN 1 THEN '0101XYLFWXM' ELSE 'XYLKCXM' END, "
                               "'X' || CAST(n % 200 AS TEXT), 'Item' || CAST(n % 200 AS TEXT), 'IT', 1, (n % 50) + 0.5, '001', "
                               "%1, %2, %3, %4 FROM seq")
                    .arg(minutesAfterStart(d, QStringLiteral("n / 2")), minutesAfterStart(d, QStringLiteral("n / 2 + 30")),
                         minutesAfterStart(d, QStringLiteral("n / 2 + 480")), minutesAfterStart(d, QStringLiteral("n / 2 + 1440"))));
        fdm.Run(numbers.arg(Bills - 1) +
                QStringLiteral("INSERT INTO Jzzd (Zdh, zdfth, lhsp, xfje, ysje, Users, jzsj, jbsj, rjsj) "
                               "SELECT 'Z' || CAST(n AS TEXT), 'T' || CAST(n % 500 AS TEXT), 'T' || CAST(n % 500 AS TEXT), "
                               "250, 250, '001', %1, %2, %3 FROM seq")
                    .arg(minutesAfterStart(d, QStringLiteral("n * 5 + 30")), minutesAfterStart(d, QStringLiteral("n * 5 + 480")),
                         minutesAfterStart(d, QStringLiteral("n * 5 + 1440"))));
    });
    fdm.Run(QStringLiteral("ANALYZE"));
}

QueryPeriod month() { return {QDateTime(QDate(2025, 6, 1), QTime(0, 0)), QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59))}; }
QueryPeriod day() { return {QDateTime(QDate(2025, 6, 10), QTime(0, 0)), QDateTime(QDate(2025, 6, 10), QTime(23, 59, 59))}; }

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
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT COUNT(*), SUM(xssl), SUM(xfje) FROM %1%2").arg(s.from, s.where), s.params);
    q.next();
    benchmark::DoNotOptimize(q.value(0));
}

void run(benchmark::State& state, DbKind kind, const QList<LineFilter>& filters, bool bareOnly)
{
    // Filled once per database and shared by the pairs; dropped while the application still runs.
    static std::map<DbKind, std::unique_ptr<BenchDatabase>> databases;
    static const bool cleanup = [] {
        qAddPostRoutine([] { databases.clear(); });
        return true;
    }();
    (void)cleanup;
    auto& db = databases[kind];
    if (!db) {
        db = std::make_unique<BenchDatabase>(kind);
        if (db->ok()) fill(db->fdm());
    }
    if (!db->ok()) return state.SkipWithError("database not available");
    TFdm& fdm = db->fdm();
    QueryRows rows(LineGridColumns());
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
