#include "GrownSite.h"
#include "sweep/SweepClock.h"
#include "sweep/TagRules.h"
#include "sweep/TimedChargeSweep.h"
#include <benchmark/benchmark.h>

// The timed-charge sweep over 5,000 tags in use and 500 open rooms of the six billing kinds,
// against one hand-written pass that reads the same rows: with nothing due; at 01:00 inside the
// overnight window, where the tags holding a room waive the overnight fee; with half the rooms
// in overtime between their two surcharge minutes; and sweeps with much due: a tenth of the
// tags and every room, and the first sweep of the night.
namespace {
constexpr int Tags = 5000;
constexpr int Rooms = 500;

class FixedClock : public SweepClock {
public:
    QDateTime now;
    QDateTime Now() override { return now; }
};

const QDateTime Issued(QDate(2024, 3, 1), QTime(10, 0));
const QDateTime PaidUntil = Issued.addSecs(2 * 3600);

// The lines a room of each kind books when looked at an hour after its paid time ran out.
constexpr int DueLinesOfKind[6] = {1, 1, 1, 2, 1, 1};

void fillSchemes(TFdm& fdm)
{
    fdm.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('BF', '客房', 'XYL')"));
    for (const char* item : {"JB01", "CS01", "QR01"})
        fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj) VALUES (?, '房费', 'FF', '间', 'BF', ?)"),
                {QString::fromLatin1(item), Money::fromCents(6000).toVariant()});
    for (int kind = 0; kind < 6; ++kind)
        fdm.Run(QStringLiteral("INSERT INTO Time_Fee (Time_code, FeeBZ, Jbbm, jbtime, CSbm, Mdbm, QrzFee, Jbjsfs, fjbmin, "
                               "fJbfee, Sjbmin, SJbfee, jb_fcs, jb_ffee, jb_scs, jb_sfee, jb_tztime) "
                               "VALUES (?, ?, 'JB01', ?, ?, 'QR01', 1, '两段计费法', 10, ?, 40, 8, 20, 5, 40, 8, 1000)"),
                {QStringLiteral("K%1").arg(kind), kind, kind == 2 ? 3 : 2, kind == 2 ? "QR01" : "CS01", kind == 2 ? 30 : 5});
}

void resetRooms(TFdm& fdm)
{
    fdm.Run(QStringLiteral("UPDATE TBFXf SET KFsj = ?, Kfsdsj = ?, Jssj = ?, Fr_sj = ?, FrTsj = ?, KFmd = 0, kfsdsc = 1"),
            {Issued, Issued, PaidUntil, PaidUntil, PaidUntil});
    fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Bfbh <> ''"));
}

void fill(TFdm& fdm)
{
    fdm.Transaction([&] {
        fdm.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('MP', '门票', 'XYL')"));
        fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj) VALUES ('MP05', '加收浴资', 'JSYZ', '位', 'MP', ?)"),
                {Money::fromCents(2000).toVariant()});
        fdm.Run(QStringLiteral("INSERT INTO spjfxm (spjfbm, spjfmc, spjflx) VALUES ('MP05', '加收浴资', '男宾')"));
        fillSchemes(fdm);
        for (int i = 0; i < Tags; ++i) {
            const QString tag = QStringLiteral("T%1").arg(i, 5, 10, QChar(u'0'));
            fdm.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, Deskzsp, Deskstatus, yzsj, gyfsj) VALUES (?, '男宾', ?, 1, ?, ?)"),
                    {tag, tag, Issued, Issued});
            if (i < Rooms) {
                const QString room = QStringLiteral("R%1").arg(i);
                fdm.Run(QStringLiteral("INSERT INTO BFH (BF_bm, BF_Status, BF_Fee, bf_mc) VALUES (?, 1, ?, ?)"),
                        {room, QStringLiteral("K%1").arg(i % 6), tag});
                fdm.Run(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph) VALUES (?, ?, ?)"), {QString::number(i), room, tag});
            }
        }
        resetRooms(fdm);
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
void sweepNothingDue(benchmark::State& state, DbKind kind, bool bare, bool grown = false)
{
    auto db = grownsite::Open(state, kind, grown);
    if (!db) return;
    TFdm& fdm = db->fdm();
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
            QSqlQuery r = fdm.Run(QStringLiteral("SELECT s.BFid, s.BFbm, s.Bfsph, s.KFsj, f.FeeBZ FROM TBFXf s "
                                                 "JOIN BFH h ON h.BF_bm = s.BFbm JOIN Time_Fee f ON f.Time_code = h.BF_Fee "
                                                 "WHERE h.BF_Status <> 0 AND (f.FeeBZ = 1 OR s.Jssj <= ?)"),
                                  {clock.now});
            while (r.next()) benchmark::DoNotOptimize(r.value(0));
        } else {
            benchmark::DoNotOptimize(sweep->BookTimedCharges().booked);
        }
    }
}

// Every room's clocks at start: nothing due until start; kind 1 is billed by its own clock.
void roomsQuietUntil(TFdm& fdm, const QDateTime& start)
{
    fdm.Run(QStringLiteral("UPDATE TBFXf SET KFsj = ?, Kfsdsj = ?, Jssj = ?, Fr_sj = ?, FrTsj = ?, KFmd = 0, kfsdsc = 1"),
            {Issued, start, start, start, start});
}

// Sweeps at now once untimed, so that what was due is booked, then times the sweeps after it.
void steadySweeps(benchmark::State& state, TFdm& fdm, const QDateTime& now, const TagRules& rules)
{
    FixedClock clock;
    clock.now = now;
    auto sweep = MakeTimedChargeSweep(fdm, clock, rules);
    const SweepReport first = sweep->BookTimedCharges();
    if (!first.failures.isEmpty()) return state.SkipWithError("the first sweep failed");
    for (auto _ : state) {
        const SweepReport report = sweep->BookTimedCharges();
        if (report.booked != 0 || !report.failures.isEmpty()) return state.SkipWithError("something was due");
    }
}

// 01:00 of the next day: the rooms quiet for an hour yet, every tag's bath fee paid up to now,
// and the tags holding a room waiving the overnight fee. Gives that time.
QDateTime setUpOneInTheNight(TFdm& fdm)
{
    const QDateTime now(Issued.date().addDays(1), QTime(1, 0));
    roomsQuietUntil(fdm, now.addSecs(3600));
    fdm.Run(QStringLiteral("UPDATE Sph SET yzsj = ?"), {now});
    fdm.Run(QStringLiteral("UPDATE Sph SET spgyf = 1 WHERE Deskcode IN (SELECT Bfsph FROM TBFXf)"));
    return now;
}

// 01:00 of the next day, the overnight rule on: the tags without a room have had their
// overnight fee; the 500 tags holding a room waive it and stay due for a look every sweep.
void sweepOvernight(benchmark::State& state, DbKind kind)
{
    BenchDatabase db(kind);
    if (!db.ok()) return state.SkipWithError("database not available");
    TFdm& fdm = db.fdm();
    fill(fdm);
    steadySweeps(state, fdm, setUpOneInTheNight(fdm), rules());
}

// Half the rooms (250 of the surcharge kinds 0, 3, 4 and 5) are 30 minutes into an overtime
// hour, its first surcharge booked, the second due at minute 40; the others are paid up.
void sweepOvertime(benchmark::State& state, DbKind kind)
{
    BenchDatabase db(kind);
    if (!db.ok()) return state.SkipWithError("database not available");
    TFdm& fdm = db.fdm();
    fill(fdm);
    const QDateTime now = Issued.addSecs(5 * 3600);
    roomsQuietUntil(fdm, now.addSecs(3600));
    const QDateTime hour = now.addSecs(-30 * 60);
    int inOvertime = 0;
    for (int i = 0; i < Rooms && inOvertime < Rooms / 2; ++i) {
        const int roomKind = i % 6;
        if (roomKind == 1 || roomKind == 2) continue;
        // The first surcharge falls at minute 10 for kind 0, at minute 20 for the others.
        const QDateTime first = hour.addSecs((roomKind == 0 ? 10 : 20) * 60);
        fdm.Run(QStringLiteral("UPDATE TBFXf SET Kfsdsj = ?, Jssj = ?, Fr_sj = ?, FrTsj = ? WHERE BFid = ?"),
                {hour, hour, first, hour, QString::number(i)});
        ++inOvertime;
    }
    fdm.Run(QStringLiteral("UPDATE Sph SET yzsj = ?"), {now});
    steadySweeps(state, fdm, now, rules());
}

// The first sweep of the night: the overnight fee of the 4,500 tags without a room falls due
// at once, each tag in the lock rule's batches.
void sweepFirstOfTheNight(benchmark::State& state, DbKind kind)
{
    BenchDatabase db(kind);
    if (!db.ok()) return state.SkipWithError("database not available");
    TFdm& fdm = db.fdm();
    fill(fdm);
    FixedClock clock;
    clock.now = setUpOneInTheNight(fdm);
    auto sweep = MakeTimedChargeSweep(fdm, clock, rules());
    sweep->BookTimedCharges();  // the day-rent rooms' lines
    for (auto _ : state) {
        state.PauseTiming();
        fdm.Run(QStringLiteral("UPDATE Sph SET gyfsj = ?"), {Issued});
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Time_mode = 'SPGYF'"));
        state.ResumeTiming();
        const SweepReport report = sweep->BookTimedCharges();
        if (report.booked != Tags - Rooms) return state.SkipWithError("unexpected bookings");
    }
}

// A tenth of the tags and every room fall due: one sweep books 500 tag lines and 583 room
// lines, each tag and room in its own transaction.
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
    int roomLines = 0;
    for (int i = 0; i < Rooms; ++i) roomLines += DueLinesOfKind[i % 6];
    for (auto _ : state) {
        state.PauseTiming();
        resetRooms(fdm);
        fdm.Run(QStringLiteral("UPDATE Sph SET yzsj = ?"), {clock.now});
        fdm.Run(QStringLiteral("UPDATE Sph SET yzsj = ? WHERE Deskcode < 'T00500'"), {Issued});
        state.ResumeTiming();
        const SweepReport report = sweep->BookTimedCharges();
        if (report.booked != Tags / 10 + roomLines) return state.SkipWithError("unexpected bookings");
    }
}
// Named as the pairs compare: Sweep/<database> against SweepBare/<database> and SweepGrown/<database>.
const bool registered = [] {
    for (DbKind kind : {DbKind::Sqlite, DbKind::Postgres}) {
        const std::string label = BenchDatabase::kindLabel(kind).toStdString();
        benchmark::RegisterBenchmark(("Sweep/" + label).c_str(), [kind](benchmark::State& s) { sweepNothingDue(s, kind, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SweepGrown/" + label).c_str(),
                                     [kind](benchmark::State& s) { sweepNothingDue(s, kind, false, true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SweepBare/" + label).c_str(), [kind](benchmark::State& s) { sweepNothingDue(s, kind, true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SweepOvernight/" + label).c_str(), [kind](benchmark::State& s) { sweepOvernight(s, kind); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SweepOvertime/" + label).c_str(), [kind](benchmark::State& s) { sweepOvertime(s, kind); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SweepTenthDue/" + label).c_str(), [kind](benchmark::State& s) { sweepTenthDue(s, kind); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("SweepFirstOfTheNight/" + label).c_str(),
                                     [kind](benchmark::State& s) { sweepFirstOfTheNight(s, kind); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    return true;
}();
}  // namespace
