#include "BenchDatabase.h"
#include "sweep/SweepClock.h"
#include "sweep/TagRules.h"
#include "sweep/TimedChargeSweep.h"
#include <benchmark/benchmark.h>

// The timed-charge sweep over 5,000 tags in use and 500 open rooms, against one hand-written
// pass that reads the same rows; and one sweep in which a tenth of the tags fall due.
namespace {
constexpr int Tags = 5000;
constexpr int Rooms = 500;

class FixedClock : public SweepClock {
public:
    QDateTime now;
    QDateTime Now() override { return now; }
};

const QDateTime Issued(QDate(2024, 3, 1), QTime(10, 0));

void fill(TFdm& fdm)
{
    fdm.Transaction([&] {
        fdm.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('MP', '门票', 'XYL')"));
        fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj) VALUES ('MP05', '加收浴资', 'JSYZ', '位', 'MP', ?)"),
                {Money::fromCents(2000).toVariant()});
        fdm.Run(QStringLiteral("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES ('MP05', '加收浴资', '男宾')"));
        for (int i = 0; i < Tags; ++i) {
            const QString tag = QStringLiteral("T%1").arg(i, 5, 10, QChar(u'0'));
            fdm.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, Deskzsp, Deskstatus, yzsj, gyfsj) VALUES (?, '男宾', ?, 1, ?, ?)"),
                    {tag, tag, Issued, Issued});
            if (i < Rooms)
                fdm.Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES (?, ?, ?)"),
                        {QString::number(i), QStringLiteral("R%1").arg(i), tag});
        }
    });
}

TagRules rules()
{
    TagRules r;
    r.BathFeeOn = true;
    r.BathFeeDelay = 180;
    r.OvernightOn = true;
    r.OvernightFrom = QTime(0, 0);
    r.OvernightTo = QTime(6, 0);
    r.OvernightItem = QStringLiteral("MP05");
    return r;
}

// Nothing due: the sweep's work is its selections.
void sweepNothingDue(benchmark::State& state, DbKind kind, bool bare)
{
    BenchDatabase db(kind);
    if (!db.ok()) return state.SkipWithError("database not available");
    TFdm& fdm = db.fdm();
    fill(fdm);
    FixedClock clock;
    clock.now = Issued.addSecs(3600);
    auto sweep = MakeTimedChargeSweep(fdm, clock, rules());
    for (auto _ : state) {
        if (bare) {
            QSqlQuery q = fdm.Run(QStringLiteral("SELECT s.Deskcode, j.spjfbm, s.Deskzsp, s.yzsj FROM Sph s, spjfxm j "
                                                 "WHERE s.Deskkind = j.spjflx AND s.Deskstatus = 1 AND s.yzsj <= ?"),
                                  {clock.now.addSecs(-180 * 60)});
            while (q.next()) benchmark::DoNotOptimize(q.value(0));
            QSqlQuery o = fdm.Run(QStringLiteral("SELECT Deskcode, spgyf, Deskzsp, gyfsj FROM Sph WHERE Deskstatus = 1 AND gyfsj <= ?"),
                                  {clock.now.addDays(-1)});
            while (o.next()) benchmark::DoNotOptimize(o.value(0));
        } else {
            benchmark::DoNotOptimize(sweep->BookTimedCharges().booked);
        }
    }
}

// A tenth of the tags falls due: one sweep books 500 lines, each in its own transaction.
void sweepTenthDue(benchmark::State& state, DbKind kind)
{
    BenchDatabase db(kind);
    if (!db.ok()) return state.SkipWithError("database not available");
    TFdm& fdm = db.fdm();
    fill(fdm);
    FixedClock clock;
    clock.now = Issued.addSecs(3 * 3600);
    TagRules r = rules();
    r.OvernightOn = false;
    auto sweep = MakeTimedChargeSweep(fdm, clock, r);
    for (auto _ : state) {
        state.PauseTiming();
        fdm.Run(QStringLiteral("UPDATE Sph SET yzsj = ?"), {clock.now});
        fdm.Run(QStringLiteral("UPDATE Sph SET yzsj = ? WHERE Deskcode < 'T00500'"), {Issued});
        state.ResumeTiming();
        const SweepReport report = sweep->BookTimedCharges();
        if (report.booked != Tags / 10) return state.SkipWithError("unexpected bookings");
    }
}
// Named as the pairs compare: Sweep/<database> against SweepBare/<database>.
const bool registered = [] {
    for (DbKind kind : {DbKind::Sqlite, DbKind::Postgres}) {
        const std::string label = BenchDatabase::kindLabel(kind).toStdString();
        benchmark::RegisterBenchmark(("Sweep/" + label).c_str(), [kind](benchmark::State& s) { sweepNothingDue(s, kind, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SweepBare/" + label).c_str(), [kind](benchmark::State& s) { sweepNothingDue(s, kind, true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SweepTenthDue/" + label).c_str(), [kind](benchmark::State& s) { sweepTenthDue(s, kind); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();
}  // namespace
