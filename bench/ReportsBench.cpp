/*
 * Times two reports over the shared year database, each beside plain SQL that does comparable
 * reading. The globals' initialization registers every Figure for both database kinds; run then
 * fetches the database once and calls the chosen figure's function in each iteration. The bare
 * functions pass their statements through readAll, which steps through the complete result.
 */
#include "YearOfBusiness.h"
#include "reports/pivot/BillPivot.h"
#include "reports/summary/BusinessSummary.h"
#include <benchmark/benchmark.h>

// The business summary of the year up to the template's data, against the same aggregates as
// plain SELECTs; the settled bills of the year with a column per payment method and their
// totals up to the first screen of rows, against the payments grouped per bill and method.
namespace {
void readAll(TFdm& fdm, const QString& sql, const SqlParams& params)
{
    QSqlQuery q = fdm.Run(sql, params);
    int rows = 0;
    while (q.next()) ++rows;
    benchmark::DoNotOptimize(rows);
}

void summaryBare(TFdm& fdm)
{
    const QueryPeriod y = yearbench::Year();
    // Bound by position, end first, because the conditions below name the upper bound before the
    // lower one.
    const SqlParams p{y.end, y.start};
    const auto run = [&](const char* sql, const SqlParams& params) { readAll(fdm, QString::fromUtf8(sql), params); };
    run("SELECT lbbm, lbmc, SUM(xssl), SUM(xssl * xsdj), SUM(xssl * dqdj) FROM lbxf WHERE jzsj <= ? AND jzsj >= ? "
        "GROUP BY lbbm, lbmc ORDER BY lbbm, lbmc", p);
    // The LEFT JOIN keeps payments whose fkmc has no row in Fkfs; they are grouped with null flags
    // instead of dropping out of the sum.
    run("SELECT f.fkmc, m.ck, m.yhq, m.hyk, m.yhk, m.yhfs, SUM(f.fkje) FROM Fkmx f LEFT JOIN Fkfs m ON m.Fkfsmc = f.fkmc "
        "WHERE f.Created <= ? AND f.Created >= ? GROUP BY f.fkmc, m.ck, m.yhq, m.hyk, m.yhk, m.yhfs", p);
    // EXISTS takes a line once however many payments of its bill match. With a join, a line of 2
    // at 38 on a bill with two such payments would add 152 instead of 76.
    run("SELECT SUM(l.xssl * l.dqdj) FROM lbxf l JOIN Xfxm x ON x.Xmbm = l.xmbm WHERE x.xmjc = 1 AND EXISTS (SELECT 1 FROM "
        "Fkmx f JOIN Fkfs m ON m.Fkfsmc = f.fkmc WHERE f.fkZdh = l.JZdh AND m.ck = 1 AND f.Created <= ? AND f.Created >= ?)", p);
    run("SELECT COUNT(spzdh) FROM JzSph WHERE spjzsj <= ? AND spjzsj >= ?", p);
    run("SELECT CzRemark, SUM(Czssje), SUM(Czczje) FROM hycz WHERE CzCreated <= ? AND CzCreated >= ? GROUP BY CzRemark", p);
    // The FKlslx placeholder comes first in the text, so its value goes ahead of the two times.
    run("SELECT SUM(FKlsssje) FROM Cus_FKls WHERE FKlslx = ? AND FKlssj <= ? AND FKlssj >= ?", SqlParams{QStringLiteral("付款")} + p);
    run("SELECT hyflms, COUNT(CardNum) FROM hy WHERE Created <= ? AND Created >= ? GROUP BY hyflms", p);
    run("SELECT hyflms, SUM(Czczje), SUM(Czssje), SUM(czcs) FROM hycz JOIN hy ON Id = CzHyId "
        "WHERE CzCreated <= ? AND CzCreated >= ? GROUP BY hyflms", p);
    // Each branch fills its own columns and puts 0 in the others, so top-ups, new members and
    // payments can be summed side by side without multiplying one another's rows. UNION ALL
    // matters: plain UNION would merge equal rows, such as two new members with the same hydj,
    // czje and Kcsje. The three branches each take an end and a start, hence p three times.
    run("SELECT z.zkfsmc, SUM(a.kncz), SUM(a.ss), SUM(a.cs), SUM(a.bkl), SUM(a.kxf), SUM(a.kye), SUM(a.kcsje) FROM ("
        "SELECT h.hydj, c.Czczje AS kncz, c.Czssje AS ss, c.czcs AS cs, 0 AS bkl, 0 AS kxf, 0 AS kye, 0 AS kcsje "
        "FROM hycz c JOIN hy h ON h.Id = c.CzHyId WHERE c.CzCreated <= ? AND c.CzCreated >= ? UNION ALL "
        "SELECT hydj, 0, 0, 0, 1, 0, czje, Kcsje FROM hy WHERE Created <= ? AND Created >= ? UNION ALL "
        "SELECT h.hydj, 0, 0, 0, 0, f.fkje, 0, 0 FROM Fkmx f JOIN hy h ON h.Id = f.Fkkhbh JOIN Fkfs m ON m.Fkfsmc = f.fkmc "
        "WHERE m.hyk = 1 AND f.Created <= ? AND f.Created >= ?) a LEFT JOIN zkfs z ON z.zkfsbm = a.hydj GROUP BY z.zkfsmc",
        p + p + p);
}

void pivotWindow(TFdm& fdm, QueryRows& rows)
{
    SettledBillFilter filter;
    filter.period = yearbench::Year();
    const BillPivot pivot = BuildBillPivot(fdm, filter, true);
    benchmark::DoNotOptimize(pivot.totals.count);
    // The columns depend on the pivot just built, so they are set before Reset reads its rows.
    rows.SetColumns(pivot.columns);
    rows.Reset(fdm, pivot.rows);
    benchmark::DoNotOptimize(rows.rowCount());
}

void pivotBare(TFdm& fdm)
{
    const QueryPeriod y = yearbench::Year();
    // Payments are chosen by their bill's jzsj, not by their own Created, so they belong to the
    // same bills as the SELECT below.
    readAll(fdm, QStringLiteral("SELECT fkZdh, fkmc, SUM(fkje) FROM Fkmx WHERE fkZdh IN (SELECT Zdh FROM Jzzd WHERE jzsj <= ? "
                                "AND jzsj >= ?) GROUP BY fkZdh, fkmc"),
            {y.end, y.start});
    // Zdh settles the order of bills with an equal jzsj, which keeps the 50 rows the same from run
    // to run.
    readAll(fdm, QStringLiteral("SELECT * FROM Jzzd WHERE jzsj <= ? AND jzsj >= ? ORDER BY jzsj, Zdh LIMIT 50"), {y.end, y.start});
}

enum class Figure { Summary, SummaryBare, Pivot, PivotBare };

void run(benchmark::State& state, DbKind kind, Figure figure)
{
    BenchDatabase* db = yearbench::Database(kind);
    if (!db) return state.SkipWithError("database not available");
    TFdm& fdm = db->fdm();
    // Starts without columns, since only the Pivot figure uses it and sets them itself.
    QueryRows rows({});
    for (auto _ : state) {
        switch (figure) {
        case Figure::Summary:
            benchmark::DoNotOptimize(BusinessSummaryData(fdm, {yearbench::Year(), 0, QStringLiteral("001")}).variables.size());
            break;
        case Figure::SummaryBare: summaryBare(fdm); break;
        case Figure::Pivot: pivotWindow(fdm, rows); break;
        case Figure::PivotBare: pivotBare(fdm); break;
        }
    }
    // Stands after the loop, so letting go of the last rows is not timed.
    rows.Clear();
}

const bool registered = [] {
    const std::pair<const char*, Figure> figures[] = {{"BusinessSummary/", Figure::Summary},
                                                      {"BusinessSummaryBare/", Figure::SummaryBare},
                                                      {"BillPivot/", Figure::Pivot},
                                                      {"BillPivotBare/", Figure::PivotBare}};
    // The lambda copies figure because the array is gone by the time the benchmark runs. Capturing
    // a structured binding this way needs C++20.
    for (DbKind kind : {DbKind::Sqlite, DbKind::Postgres})
        for (const auto& [name, figure] : figures)
            benchmark::RegisterBenchmark((name + BenchDatabase::kindLabel(kind).toStdString()).c_str(),
                                         [kind, figure](benchmark::State& s) { run(s, kind, figure); })
                ->Unit(benchmark::kMillisecond);
    return true;
}();
}  // namespace
