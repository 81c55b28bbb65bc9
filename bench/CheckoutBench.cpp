#include "BenchDatabase.h"
#include "booking/ConsumptionLine.h"
#include "checkout/CheckoutBill.h"
#include <benchmark/benchmark.h>
#include <memory>

// The checkout's bill of a 20-tag group with 200 lines (ratio entries, member prices, a
// deposit, count-card items), against the bare read of those lines.
namespace {
constexpr int TagCount = 20;
constexpr int LineCount = 200;
constexpr int ItemCount = 10;

QString TagCode(int i) { return QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0')); }
QString ItemCode(int i) { return QStringLiteral("I%1").arg(i, 2, 10, QChar(u'0')); }

bool Seed(TFdm& fdm)
{
    return fdm.Transaction([&] {
        fdm.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('K1', '类一', 'XMFL'), ('K2', '类二', 'XMFL')"));
        for (int i = 0; i < ItemCount; ++i)
            fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmlb, xmxsj, xmjc) VALUES (?, ?, ?, ?, ?)"),
                    {ItemCode(i), ItemCode(i), i % 2 ? QStringLiteral("K1") : QStringLiteral("K2"),
                     Money::fromYuan(10 + i).toVariant(), i == 0 ? 1 : 0});
        for (int i = 0; i < TagCount; ++i)
            fdm.Run(QStringLiteral("INSERT INTO Sph (Deskcode, Deskstatus, DeskDepart, Deskzsp, sptip) VALUES (?, 1, '01', ?, ?)"),
                    {TagCode(i), TagCode(0), i % 5 ? QString() : QStringLiteral("提示")});
        fdm.Run(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb) VALUES ('V1', '金卡', 'VIP')"));
        for (int i = 1; i < ItemCount; ++i)
            fdm.Run(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES ('V1', ?, ?, ?, ?)"),
                    {ItemCode(i), i % 2 ? QStringLiteral("折") : QStringLiteral("价"), QStringLiteral("0.85"),
                     Money::fromYuan(8).toVariant()});
        fdm.Run(QStringLiteral("INSERT INTO BFYfk (Yfk_id, Yfk_Sph, Yfk_je, Yfk_Zdh) VALUES ('D1', ?, 100, '*')"), {TagCode(3)});
        fdm.Run(QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES ('USEYZK', 5)"));
        for (int i = 0; i < LineCount; ++i) {
            ConsumptionLine line = ConsumptionLine::Booked();
            line.Pkid = QStringLiteral("2601010%1").arg(i, 3, 10, QChar(u'0'));
            line.fth = TagCode(i % TagCount);
            line.xfhb = TagCode(0);
            line.xmbm = line.xmmc = ItemCode(i % ItemCount);
            line.xsdj = line.dqdj = Money::fromYuan(10 + i % ItemCount);
            line.xssl = Quantity::fromInt(1 + i % 3);
            line.xfje = *line.xsdj * *line.xssl;
            line.xmzs = i % 17 == 0;
            line.xfsj = QDateTime(QDate(2026, 1, 1), QTime(10, 0)).addSecs(i);
            InsertConsumptionLine(fdm, line);
        }
    }).ok;
}

std::unique_ptr<BenchDatabase> OpenSeeded(benchmark::State& state, DbKind kind)
{
    auto db = std::make_unique<BenchDatabase>(kind);
    if (!db->ok()) {
        state.SkipWithError("database not available");
        return nullptr;
    }
    if (!Seed(db->fdm())) {
        state.SkipWithError("seeding failed");
        return nullptr;
    }
    return db;
}

void BuildBillBench(benchmark::State& state, DbKind kind)
{
    auto db = OpenSeeded(state, kind);
    if (!db) return;
    BillRequest r;
    r.groupMainTag = TagCode(0);
    r.schemeCode = QStringLiteral("V1");
    r.memberId = QStringLiteral("M1");
    r.areaCode = QStringLiteral("01");
    r.scratchTableName = QStringLiteral("LsBench");
    r.cardUsesLeft = 1000;
    for (auto _ : state) benchmark::DoNotOptimize(BuildBill(db->fdm(), r));
}

void BareBench(benchmark::State& state, DbKind kind)
{
    auto db = OpenSeeded(state, kind);
    if (!db) return;
    for (auto _ : state) {
        QSqlQuery q = db->fdm().Run(QStringLiteral("SELECT * FROM TLbxf WHERE xfhb = ?"), {TagCode(0)});
        int rows = 0;
        while (q.next()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
}  // namespace

BENCHMARK_CAPTURE(BuildBillBench, SQLite, DbKind::Sqlite)->Name("BuildBill/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareBench, SQLite, DbKind::Sqlite)->Name("BuildBillBare/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildBillBench, PostgreSQL, DbKind::Postgres)->Name("BuildBill/PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareBench, PostgreSQL, DbKind::Postgres)->Name("BuildBillBare/PostgreSQL")->Unit(benchmark::kMillisecond);
