#include "BillBenchData.h"
#include "billmod/BillEdit.h"
#include "billmod/Resettle.h"
#include <benchmark/benchmark.h>
#include <optional>

// The re-settle of the group's settled bill of 200 lines, unchanged (the member's card given back
// and charged again, points, the lines, payments and commissions written again), on a new site and
// on the grown one. Between steps the bill is loaded for modification again, untimed.
namespace {
using namespace billbench;

const QString EditScratch = QStringLiteral("LsEdit");

ResettleRequest resettleOf(TFdm& fdm, const BillUnderEdit& loaded)
{
    EditFigureRequest figure;
    figure.scratchTableName = EditScratch;
    figure.memberId = QStringLiteral("M1");
    figure.cardUsesLeft = 1000;
    figure.deposit = loaded.deposit;
    figure.rounding = DueRounding::Read(fdm);
    ResettleRequest r;
    r.bill = RecalcEditedBill(fdm, figure);
    // Paid as the settle paid it.
    static_cast<BillPayments&>(r) = PaymentsOfGroup(r.bill.balance);
    r.loaded = loaded;
    r.scratchTableName = EditScratch;
    return r;
}

void ResettleBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenSeeded(state, kind, grown);
    if (!db) return;
    TFdm& fdm = db->fdm();
    const SettleResult settled = Settle(fdm).Run(SettleOfGroup(BuildBill(fdm, BillOfGroup())));
    if (!settled.ok) {
        state.SkipWithError(qPrintable(settled.message));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        WriteOutLog(fdm);
        // Each re-settle adds its words to the bill's history; kept as short as the first's.
        fdm.Run(QStringLiteral("UPDATE Jzzd SET xgms = '' WHERE Zdh = ?"), {settled.billNumber});
        const std::optional<BillUnderEdit> loaded = LoadBillForEdit(fdm, settled.billNumber, EditScratch);
        const ResettleRequest r = resettleOf(fdm, loaded.value_or(BillUnderEdit()));
        state.ResumeTiming();
        const ResettleResult out = Resettle(fdm, r);
        if (!out.ok) {
            state.SkipWithError(qPrintable(out.message));
            break;
        }
    }
    state.counters["re-settles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK_CAPTURE(ResettleBench, SQLite, DbKind::Sqlite, false)->Name("Resettle/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResettleBench, SQLiteGrown, DbKind::Sqlite, true)->Name("ResettleGrown/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResettleBench, PostgreSQL, DbKind::Postgres, false)->Name("Resettle/PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResettleBench, PostgreSQLGrown, DbKind::Postgres, true)
    ->Name("ResettleGrown/PostgreSQL")
    ->Unit(benchmark::kMillisecond);
