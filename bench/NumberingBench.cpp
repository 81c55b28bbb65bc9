#include "BenchDatabase.h"
#include "PageCounts.h"
#include <benchmark/benchmark.h>
#include <algorithm>

// A consumption-shaped row: key, tag, item, price, quantity, amount, operator, time.
namespace {
void createLines(TFdm& fdm)
{
    const SqlDialect& d = fdm.Dialect();
    fdm.Run(QStringLiteral("CREATE TABLE BenchLines (Pkid TEXT PRIMARY KEY, fth TEXT, xmbh TEXT, xmdj %1, "
                           "xmsl %2, xmje %1, Users TEXT, Xfsj %3)")
                .arg(d.money(), d.quantity(), d.dateTime()));
}

void insertLine(TFdm& fdm, const QString& key, const QDateTime& when)
{
    fdm.Run(QStringLiteral("INSERT INTO BenchLines VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {key, QStringLiteral("A01"), QStringLiteral("001"), Money::fromCents(3800).toVariant(),
             Quantity::fromInt(1).toVariant(), Money::fromCents(3800).toVariant(), QStringLiteral("Admin"), when});
}

// Fills the day's series with `count` numbers, past the pattern's width when above 10,000.
TxResult fillSeries(TFdm& fdm, int count, const QDateTime& when)
{
    const int chunk = 500;
    for (int from = 0; from < count; from += chunk) {
        const TxResult tx = fdm.Transaction([&] {
            for (int i = from; i < std::min(count, from + chunk); ++i)
                insertLine(fdm, QStringLiteral("261213") + QString::number(i).rightJustified(4, u'0'), when);
        });
        if (!tx.ok) return tx;
    }
    return {};
}

// state.range(0): numbers already in the series before the measured inserts. A draw changes
// one row more than the bare insert, the series' own (on SQLite about 3 pages written per commit
// against 2), which no cheaper draw statement takes away.
void numberedInsert(benchmark::State& state, DbKind kind, bool numbered)
{
    BenchDatabase db(kind);
    if (!db.ok()) {
        state.SkipWithError("database not available");
        return;
    }
    TFdm& fdm = db.fdm();
    createLines(fdm);
    const QDateTime when = fdm.ServerNow();
    if (const TxResult filled = fillSeries(fdm, int(state.range(0)), when); !filled.ok) {
        state.SkipWithError(filled.error.toStdString().c_str());
        return;
    }
    qint64 serial = 0;
    PageCounts pages(fdm);
    for (auto _ : state) {
        pages.start();
        const TxResult tx = fdm.Transaction([&] {
            const QString key = numbered ? fdm.NextDocNumber("Pkid", "BenchLines", "261213", "0000")
                                         : QStringLiteral("261213x%1").arg(serial, 6, 10, QChar(u'0'));
            insertLine(fdm, key, when);
        });
        pages.stop();
        ++serial;
        if (!tx.ok) {
            state.SkipWithError(tx.error.toStdString().c_str());
            return;
        }
    }
    pages.report(state);
    state.counters["rows_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
}  // namespace

// A short series and a long one (past the pattern's width): a draw must cost the same.
#define SERIES_LENGTHS Arg(100)->Arg(20000)
BENCHMARK_CAPTURE(numberedInsert, SQLite_numbered, DbKind::Sqlite, true)->SERIES_LENGTHS->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(numberedInsert, SQLite_bare, DbKind::Sqlite, false)->SERIES_LENGTHS->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(numberedInsert, PostgreSQL_numbered, DbKind::Postgres, true)->SERIES_LENGTHS->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(numberedInsert, PostgreSQL_bare, DbKind::Postgres, false)->SERIES_LENGTHS->Unit(benchmark::kMicrosecond);
