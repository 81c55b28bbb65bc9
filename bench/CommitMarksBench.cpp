#include "BenchDatabase.h"
#include "data/CommitCheck.h"
#include <benchmark/benchmark.h>

// The billing monitor's clearing of the changes' marks older than a day (ClearOldCommitMarks),
// which no cashier's change waits for: one batch on a table of state.range(0) old marks beside a
// day's 20,000 new ones, the clearing that finds none old (the hourly look on a cleared table),
// and beside them the bare deletion of a batch of marks named by their keys. PostgreSQL only:
// SQLite's changes are not marked.
namespace {
constexpr int Batch = 5000;
constexpr int DaysMarks = 20000;

std::unique_ptr<BenchDatabase> marked(benchmark::State& state, int old)
{
    auto db = std::make_unique<BenchDatabase>(DbKind::Postgres);
    if (!db->ok()) {
        state.SkipWithError("PostgreSQL not available");
        return nullptr;
    }
    TFdm& fdm = db->fdm();
    fdm.Run(QStringLiteral("INSERT INTO CommitMarks SELECT 'n' || g, LOCALTIMESTAMP(0) - g * INTERVAL '1 second' "
                           "FROM generate_series(1, ?) g"),
            {DaysMarks});
    fdm.Run(QStringLiteral("INSERT INTO CommitMarks SELECT 'o' || g, LOCALTIMESTAMP(0) - INTERVAL '2 days' "
                           "FROM generate_series(1, ?) g"),
            {old});
    fdm.Run(QStringLiteral("VACUUM ANALYZE CommitMarks"));
    return db;
}

// A batch of old marks written back after each measured deletion, so each finds the table alike.
void writeBackBatch(TFdm& fdm, int round)
{
    fdm.Run(QStringLiteral("INSERT INTO CommitMarks SELECT 'r%1-' || g, LOCALTIMESTAMP(0) - INTERVAL '2 days' "
                           "FROM generate_series(1, ?) g")
                .arg(round),
            {Batch});
}

void ClearOldMarksBatch(benchmark::State& state)
{
    auto db = marked(state, int(state.range(0)));
    if (!db) return;
    int round = 0;
    for (auto _ : state) {
        if (ClearOldCommitMarks(db->fdm(), Batch) != Batch) return state.SkipWithError("a batch short of old marks");
        state.PauseTiming();
        writeBackBatch(db->fdm(), ++round);
        state.ResumeTiming();
    }
}

void ClearOldMarksNoneOld(benchmark::State& state)
{
    auto db = marked(state, 0);
    if (!db) return;
    for (auto _ : state)
        if (ClearOldCommitMarks(db->fdm(), Batch) != 0) return state.SkipWithError("an old mark found");
}

void DeleteMarksByKeyBare(benchmark::State& state)
{
    auto db = marked(state, int(state.range(0)));
    if (!db) return;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QSqlQuery keys = db->fdm().Run(QStringLiteral("SELECT string_agg(quote_literal(MarkKey), ',') FROM "
                                                      "(SELECT MarkKey FROM CommitMarks WHERE MarkKey >= 'o' LIMIT ?) k"),
                                       {Batch});
        keys.next();
        const QString named = keys.value(0).toString();
        state.ResumeTiming();
        db->fdm().Run(QStringLiteral("DELETE FROM CommitMarks WHERE MarkKey IN (%1)").arg(named));
        state.PauseTiming();
        writeBackBatch(db->fdm(), ++round);
        state.ResumeTiming();
    }
}
}  // namespace

BENCHMARK(ClearOldMarksBatch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DeleteMarksByKeyBare)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ClearOldMarksNoneOld)->Unit(benchmark::kMillisecond);
