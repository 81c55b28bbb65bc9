#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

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
    qint64 serial = 0;
    for (auto _ : state) {
        const TxResult tx = fdm.Transaction([&] {
            const QString key = numbered ? fdm.NextDocNumber("Pkid", "BenchLines", "261213", "0000")
                                         : QStringLiteral("261213%1").arg(serial, 6, 10, QChar(u'0'));
            insertLine(fdm, key, when);
        });
        ++serial;
        if (!tx.ok) {
            state.SkipWithError(tx.error.toStdString().c_str());
            return;
        }
    }
    state.counters["rows_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK_CAPTURE(numberedInsert, SQLite_numbered, DbKind::Sqlite, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(numberedInsert, SQLite_bare, DbKind::Sqlite, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(numberedInsert, PostgreSQL_numbered, DbKind::Postgres, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(numberedInsert, PostgreSQL_bare, DbKind::Postgres, false)->Unit(benchmark::kMicrosecond);
