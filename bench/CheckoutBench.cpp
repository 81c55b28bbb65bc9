#include "BillBenchData.h"
#include "checkout/CheckoutBill.h"
#include <QSqlRecord>
#include <benchmark/benchmark.h>

// The checkout's bill of a 20-tag group with 200 lines (ratio entries, member prices, a
// deposit, count-card items), against the bare read of those lines: each value read once
// (BuildBillBare), or the rows only stepped over (BuildBillBareRows).
namespace {
using namespace billbench;

void BuildBillBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenSeeded(state, kind, grown);
    if (!db) return;
    BillRequest r = BillOfGroup();
    r.cardUsesLeft = 1000;
    for (auto _ : state) benchmark::DoNotOptimize(BuildBill(db->fdm(), r));
}

// readValues false: the rows are only stepped over, what the server and the transport cost.
void BareBench(benchmark::State& state, DbKind kind, bool readValues)
{
    auto db = OpenSeeded(state, kind);
    if (!db) return;
    for (auto _ : state) {
        // Read bare, the columns the bill reads of each line; stepped over, the whole row.
        QSqlQuery q = db->fdm().Run(readValues ? QStringLiteral("SELECT Pkid, fth, sjdh, xmbm, xmmc, xsdj, dzbl, dzzt, dqdj, xsdw, "
                                                                "xssl, xfje, Users, xfsj, xfjb, xfdz, jsgh, xmzs, fwygh, zdsp "
                                                                "FROM TLbxf WHERE xfhb = ?")
                                               : QStringLiteral("SELECT * FROM TLbxf WHERE xfhb = ?"),
                                    {TagCode(0)});
        const int columns = q.record().count();
        int rows = 0;
        while (q.next()) {
            ++rows;
            // Whoever runs the statement reads its values: each once, as the driver gives it.
            for (int i = 0; readValues && i < columns; ++i) benchmark::DoNotOptimize(q.value(i));
        }
        benchmark::DoNotOptimize(rows);
    }
}
}  // namespace

BENCHMARK_CAPTURE(BuildBillBench, SQLite, DbKind::Sqlite, false)->Name("BuildBill/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildBillBench, SQLiteGrown, DbKind::Sqlite, true)->Name("BuildBillGrown/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareBench, SQLite, DbKind::Sqlite, true)->Name("BuildBillBare/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareBench, SQLiteRows, DbKind::Sqlite, false)->Name("BuildBillBareRows/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildBillBench, PostgreSQL, DbKind::Postgres, false)->Name("BuildBill/PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildBillBench, PostgreSQLGrown, DbKind::Postgres, true)
    ->Name("BuildBillGrown/PostgreSQL")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareBench, PostgreSQL, DbKind::Postgres, true)->Name("BuildBillBare/PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareBench, PostgreSQLRows, DbKind::Postgres, false)
    ->Name("BuildBillBareRows/PostgreSQL")
    ->Unit(benchmark::kMillisecond);
