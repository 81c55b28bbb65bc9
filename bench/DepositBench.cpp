/*
 * Times TakeDeposit on one tag in use, after writing a chosen number of settled deposits for the
 * same day. Both databases run with 20 and with 8,000 of them, and the two times are to be
 * compared. Seeding is one transaction outside the timed loop, and a failure there skips the
 * benchmark.
 */
#include "BenchDatabase.h"
#include "rooms/RoomDeposits.h"
#include <benchmark/benchmark.h>

// A deposit taken late in a busy day against one taken early: state.range(0) deposits of the
// day are settled already. Its number must cost the same however many the day has settled.
namespace {
void TakeDepositBench(benchmark::State& state, DbKind kind)
{
    BenchDatabase db(kind);
    if (!db.ok()) {
        state.SkipWithError("database not available");
        return;
    }
    TFdm& fdm = db.fdm();
    const QDateTime now = fdm.ServerNow();
    const QString prefix = now.toString(QStringLiteral("yyMMdd"));
    const auto settled = int(state.range(0));
    const TxResult seeded = fdm.Transaction([&] {
        fdm.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, Deskstatus, Deskusing, Deskzsp, Deskstart) "
                               "VALUES ('A01', '男宾', 1, '占用', 'A01', ?)"),
                {now});
        // Numbered from the day's prefix and four digits: with 8,000 on 1 January 2026, 2601010000
        // to 2601017999. More than 10,000 would outgrow the four digits.
        for (int i = 0; i < settled; ++i)
            fdm.RunKept(QStringLiteral("INSERT INTO Jz_BFyfk (Yfk_id, Yfk_Sph, Yfk_Cj, Yfk_Zdh, Yfk_djh, Yfk_je) "
                                       "VALUES (?, 'B01', ?, 'Z1', ?, 100)"),
                        {prefix + QString::number(i).rightJustified(4, u'0'), now, prefix + QString::number(i)})
                .finish();
    });
    if (!seeded.ok) {
        state.SkipWithError(qPrintable(seeded.error));
        return;
    }
    // Nothing is put back between rounds, so later rounds run beside the deposits that earlier
    // ones took.
    for (auto _ : state) {
        const DepositResult taken = TakeDeposit(fdm, QStringLiteral("Admin"), QStringLiteral("01"),
                                                {QStringLiteral("A01"), QString(), QStringLiteral("现金"), QStringLiteral("100"), QString()});
        if (!taken.ok) {
            state.SkipWithError(qPrintable(taken.error + taken.message));
            return;
        }
    }
}
}  // namespace

// Begins without an arrow because it is written after one below, where it adds both arguments to
// the registration.
#define SETTLED_TODAY Arg(20)->Arg(8000)
BENCHMARK_CAPTURE(TakeDepositBench, SQLite, DbKind::Sqlite)->SETTLED_TODAY->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TakeDepositBench, PostgreSQL, DbKind::Postgres)->SETTLED_TODAY->Unit(benchmark::kMicrosecond);
