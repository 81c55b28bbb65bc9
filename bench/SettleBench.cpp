#include "BillBenchData.h"
#include "PageCounts.h"
#include "checkout/Settle.h"
#include "schema/Tables.h"
#include <benchmark/benchmark.h>

// The settle of a 20-tag group with 200 lines (card and cash, commissions, a deposit),
// against the bare inserts of the rows it writes (Jzzd, Fkmx, lbxf, JzSph, Ygtcmx) in one
// transaction, and against every change it makes by plain statements (SettleBareWhole). Between
// settles the group is reopened, untimed.
namespace {
using namespace billbench;

// The rows of the bench's bill, leaving the site's own. A settled bill's header stays, as at a
// till: the next settle's number draw finds the last number it drew still in the table, and
// moves on without reading the series again.
enum class Header { Cleared, Kept };

void clearSettled(TFdm& fdm, const QString& bill, Header header)
{
    if (bill.isEmpty()) return;
    if (header == Header::Cleared) fdm.Run(QStringLiteral("DELETE FROM Jzzd WHERE Zdh = ?"), {bill});
    for (const char* rows : {"Fkmx WHERE fkZdh", "JzSph WHERE spzdh", "Ygtcmx WHERE tczdh", "jfmx WHERE jfzdh",
                             "Jz_BFyfk WHERE Yfk_Zdh"})
        fdm.Run(QStringLiteral("DELETE FROM %1 = ?").arg(QLatin1String(rows)), {bill});
    // The group's lines, as the bare copy leaves them without the bill's number.
    fdm.Run(QStringLiteral("DELETE FROM lbxf WHERE Pkid IN (SELECT Pkid FROM SeedLines)"));
}

void SettleBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenSeeded(state, kind, grown);
    if (!db) return;
    TFdm& fdm = db->fdm();
    QString settled;
    PageCounts pages(fdm);
    for (auto _ : state) {
        state.PauseTiming();
        WriteOutLog(fdm);
        ReopenGroup(fdm);
        clearSettled(fdm, settled, Header::Kept);
        const SettleRequest r = SettleOfGroup(BuildBill(fdm, BillOfGroup()));
        pages.start();
        state.ResumeTiming();
        const SettleResult result = Settle(fdm).Run(r);
        state.PauseTiming();
        pages.stop();
        state.ResumeTiming();
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.message));
            break;
        }
        settled = result.billNumber;
    }
    pages.report(state);
    state.counters["settles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same rows as a settle writes, each statement as plain as it gets.
const QString BareBill = QStringLiteral("2601010000");

void writeBareRows(TFdm& fdm, const QDateTime& now)
{
    const QString bill = BareBill;
    fdm.Run(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, "
                           "ssje, syje, mdje, lqje, yjje, djq, jzbz, jzsj, jzd, Users, ZKms, Sybm, jbsj, jbbc, zsp, "
                           "lhsp, rjsj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?)"),
            {bill, QStringLiteral("M1"), QStringLiteral("张三"), QStringLiteral("ZS"), TagCode(0), Money::fromYuan(1).toVariant(),
             Money().toVariant(), Money().toVariant(), Money().toVariant(), Money::fromYuan(1).toVariant(), Money().toVariant(),
             Money::fromYuan(1).toVariant(), Money().toVariant(), Money().toVariant(), Money::fromYuan(100).toVariant(),
             Money().toVariant(), QString(), now, QStringLiteral("001"), QStringLiteral("Admin"), QStringLiteral("金卡"),
             QString(), now, QStringLiteral("*"), TagCode(0), QStringLiteral("|T00|"), now});
    for (const char* method : {"现金", "会员储值卡"})
        fdm.Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Fkkhxm, Fkxmjp, Created, Users, "
                               "syd, symxbm, jbsj, jbbc, gzCode, gzxm, fkrj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
                {bill, QString(), QString::fromUtf8(method), Money::fromYuan(500).toVariant(), QStringLiteral("M1"),
                 QStringLiteral("张三"), QStringLiteral("ZS"), now, QStringLiteral("Admin"), QStringLiteral("001"), QString(),
                 now, QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), now});
    fdm.Run(QStringLiteral("INSERT INTO JzSph (spzdh, Deskcode, DeskCard, Deskkind, Deskstart, DeskJP, DeskDepart, "
                           "DeskPrint, Deskzsp, ktr, Remark, blzt, spjzsj) SELECT ?, Deskcode, DeskCard, Deskkind, "
                           "Deskstart, DeskJP, DeskDepart, DeskPrint, Deskzsp, ktr, Remark, blzt, ? FROM Sph "
                           "WHERE Deskzsp = ?"),
            {bill, now, TagCode(0)});
    for (int i = 1; i < LineCount; i += 2)
        fdm.RunKept(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcje, tcgh, tcxm, "
                                   "tcygjp, tczl, tcrjsj, tcjzsj, tcjbsj, syd, tcczy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?)"),
                    {bill, QStringLiteral("I01"), QStringLiteral("I01"), QString(), Quantity::fromInt(1).toVariant(),
                     Money::fromYuan(11).toVariant(), Money::fromYuan(2).toVariant(), QStringLiteral("J01"),
                     QStringLiteral("技师一"), QString(), QStringLiteral("技师"), now, now, now, QStringLiteral("001"),
                     QStringLiteral("Admin")})
            .finish();
    // The lines take the bill's number and times as the settle's copy gives them: where they go
    // in the settled lines' indexes is what a copy into a grown site pays for. Last, as there.
    const QHash<QString, ColumnSetting> settled{
        {QStringLiteral("JZdh"), SetTo(bill)},
        {QStringLiteral("rjxf"), SetTo(now)},
        {QStringLiteral("jzsj"), SetTo(now)},
        {QStringLiteral("jbsj"), SetTo(now)},
        {QStringLiteral("jbbc"), SetTo(QStringLiteral(""))},
        {QStringLiteral("xmjp"), SetTo(QStringLiteral("ZS"))},
        {QStringLiteral("khbh"), SetTo(QStringLiteral("M1"))},
        {QStringLiteral("khxm"), SetTo(QStringLiteral("张三"))}};
    const CopySource groupLines{QStringLiteral("TLbxf"), QString(), QStringLiteral("xfhb = ?"), {TagCode(0)}};
    const RowsCopy lines = copyRowsSettingSql(ConsumptionLineTable(), QStringLiteral("lbxf"), groupLines, settled);
    fdm.Run(lines.sql, lines.params);
}

// Every change the settle makes, each as plain as it gets: the rows above, the bill's number
// drawn, the deposit archived, the member charged with points, the tags freed, the open lines and
// the deposit gone. What the settle pays beyond this twin is its own: the checks under the group's
// locks, the repricing and the operator's copy of the bill.
void writeWholeBareChange(TFdm& fdm)
{
    const QString bill = BareBill;
    const QDateTime now = fdm.ServerNow();
    fdm.Run(QStringLiteral("UPDATE NumberSeries SET Counter = Counter + 1 WHERE SeriesName = 'jzzd.zdh'"));
    fdm.Run(QStringLiteral("UPDATE BFYfk SET Yfk_Zdh = ? WHERE Yfk_id = 'D1'"), {bill});
    fdm.Run(copyRowsSql(RoomDepositTable(), QStringLiteral("Jz_BFyfk"), QStringLiteral("BFYfk"), QStringLiteral("Yfk_Zdh = ?")),
            {bill});
    fdm.Run(QStringLiteral("UPDATE hy SET xfze = xfze + 500, xfsj = ?, czje = czje - 500, dqjf = dqjf + 10 WHERE Id = 'M1'"),
            {now});
    fdm.Run(QStringLiteral("INSERT INTO jfmx (jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfrj, jfjb, Jfjbbc) "
                           "VALUES (?, 'M1', 10, 'Admin', ?, '001', '结账积分', ?, ?, '*')"),
            {bill, now, now, now});
    writeBareRows(fdm, now);
    fdm.Run(QStringLiteral("UPDATE Sph SET Deskzsp = Deskcode, Deskstatus = 0 WHERE Deskzsp = ?"), {TagCode(0)});
    fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE xfhb = ?"), {TagCode(0)});
    fdm.Run(QStringLiteral("DELETE FROM BFYfk WHERE Yfk_Zdh = ?"), {bill});
}

void writeInsertsOnly(TFdm& fdm) { writeBareRows(fdm, fdm.ServerNow()); }

// A twin's transaction, timed. Between steps the twin's bill is taken away and, for a twin that
// deletes the open lines, the group reopened. On the grown site the whole twin tells how much of
// the settle's growth its statements themselves bring.
void SettleTwinBench(benchmark::State& state, DbKind kind, void (*write)(TFdm&), bool reopen, bool grown = false)
{
    auto db = OpenSeeded(state, kind, grown);
    if (!db) return;
    TFdm& fdm = db->fdm();
    PageCounts pages(fdm);
    for (auto _ : state) {
        state.PauseTiming();
        WriteOutLog(fdm);
        if (reopen) ReopenGroup(fdm);
        clearSettled(fdm, BareBill, Header::Cleared);
        pages.start();
        state.ResumeTiming();
        const TxResult tx = fdm.Transaction([&] { write(fdm); });
        state.PauseTiming();
        pages.stop();
        state.ResumeTiming();
        if (!tx.ok) {
            state.SkipWithError(qPrintable(tx.error));
            break;
        }
    }
    pages.report(state);
    state.counters["settles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK_CAPTURE(SettleBench, SQLite, DbKind::Sqlite, false)->Name("Settle/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleBench, SQLiteGrown, DbKind::Sqlite, true)->Name("SettleGrown/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleTwinBench, SQLite, DbKind::Sqlite, writeInsertsOnly, false)->Name("SettleBare/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleTwinBench, SQLiteWhole, DbKind::Sqlite, writeWholeBareChange, true)->Name("SettleBareWhole/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleTwinBench, SQLiteWholeGrown, DbKind::Sqlite, writeWholeBareChange, true, true)
    ->Name("SettleBareWholeGrown/SQLite")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleBench, PostgreSQL, DbKind::Postgres, false)->Name("Settle/PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleBench, PostgreSQLGrown, DbKind::Postgres, true)
    ->Name("SettleGrown/PostgreSQL")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleTwinBench, PostgreSQL, DbKind::Postgres, writeInsertsOnly, false)->Name("SettleBare/PostgreSQL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleTwinBench, PostgreSQLWhole, DbKind::Postgres, writeWholeBareChange, true)
    ->Name("SettleBareWhole/PostgreSQL")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SettleTwinBench, PostgreSQLWholeGrown, DbKind::Postgres, writeWholeBareChange, true, true)
    ->Name("SettleBareWholeGrown/PostgreSQL")
    ->Unit(benchmark::kMillisecond);
