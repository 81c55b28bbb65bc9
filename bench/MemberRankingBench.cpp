/*
 * Registers two timed figures per database kind, one going through the program's query builders
 * and grid rows, the other sending hand-written SQL. Registration happens while the program's
 * globals are initialized; the library later calls run, which fetches the shared year database and
 * repeats either window or bare on it. Both take their period from year() and their member from
 * Member, so a change to either moves both figures together.
 */
#include "YearOfBusiness.h"
#include "queries/MemberQuerySources.h"
#include "queries/QueryGrid.h"
#include <benchmark/benchmark.h>

// The member consumption ranking of a whole year with a keyword, then one member's lines,
// top-ups and payments, as the window shows them (footers and the first screen of rows),
// against the bare aggregate of the year's bills by member and that member's rows by his id.
namespace {
const QString Member = QStringLiteral("H1235");  // a member with bills

QueryPeriod year() { return yearbench::Year(); }

MemberRankingFilter filter() { return {year(), 0, QStringLiteral("会员12")}; }

// Reads the statement twice, once for the sums of the columns named in summed and once for the
// rows. The QueryRows is new on each call, so no rows carry over from the statement before.
void show(TFdm& fdm, const QueryStatement& s, const QList<GridColumn>& columns, const QStringList& summed)
{
    benchmark::DoNotOptimize(ReadTotals(fdm, s, summed).count);
    QueryRows rows(columns);
    rows.Reset(fdm, s);
    benchmark::DoNotOptimize(rows.rowCount());
}

void window(TFdm& fdm)
{
    using K = GridColumn::Kind;
    const QList<GridColumn> ranking{{"zdkhxm", ""}, {"xf", "", K::Money}, {"yh", "", K::Money}, {"zs", "", K::Money},
                                    {"ml", "", K::Money}, {"ys", "", K::Money}, {"zdkhbh", ""}, {"md", "", K::Money}};
    show(fdm, MemberRankingQuery(fdm.Dialect(), filter()), ranking, {"xf", "yh", "zs", "ml", "ys"});
    show(fdm, MemberLinesQuery(Member, 0, year()), LineGridColumns(), {"xfje"});
    const QList<GridColumn> topUps{{"Czssje", "", K::Money}, {"Czczje", "", K::Money}, {"CzCreated", "", K::DateTime},
                                   {"CzUser", ""}, {"CzRemark", ""}, {"Czdh", ""}, {"hyxm", ""}, {"CardNum", ""}};
    show(fdm, MemberTopUpsQuery(Member, 0, year()), topUps, {"Czssje", "Czczje"});
    const QList<GridColumn> payments{{"fkmc", ""}, {"fkje", "", K::Money}, {"Created", "", K::DateTime}, {"Users", ""},
                                     {"fkZdh", ""}, {"jbsj", "", K::DateTime}, {"jbbc", ""}, {"fkrj", "", K::DateTime}, {"Id", ""}};
    show(fdm, MemberPaymentsQuery(Member, 0, year()), payments, {"fkje"});
}

void readAll(TFdm& fdm, const QString& sql, const SqlParams& params)
{
    // Stepping to the last row makes the database deliver the whole result; the count gives the
    // loop an outcome that can't be optimized away.
    QSqlQuery q = fdm.Run(sql, params);
    int rows = 0;
    while (q.next()) ++rows;
    benchmark::DoNotOptimize(rows);
}

void bare(TFdm& fdm)
{
    const QueryPeriod p = year();
    // The placeholders are positional and the upper bound stands first, so the end is bound before
    // the start. Swapped, the condition would ask for times before the start and after the end,
    // and no bill would match.
    readAll(fdm,
            QStringLiteral("SELECT SUM(xfje), SUM(yhje), SUM(ysje), SUM(zsje), SUM(mdje), SUM(mlje), zdkhbh, zdkhxm FROM Jzzd "
                           "WHERE jzsj <= ? AND jzsj >= ? GROUP BY zdkhbh, zdkhxm"),
            {p.end, p.start});
    readAll(fdm, QStringLiteral("SELECT * FROM lbxf WHERE khbh = ?"), {Member});
    readAll(fdm, QStringLiteral("SELECT * FROM hycz WHERE CzHyId = ?"), {Member});
    readAll(fdm, QStringLiteral("SELECT * FROM Fkmx WHERE Fkkhbh = ?"), {Member});
}

void run(benchmark::State& state, DbKind kind, bool bareOnly)
{
    // Fetched ahead of the loop, so a first call that has to prepare the database is not timed.
    BenchDatabase* db = yearbench::Database(kind);
    if (!db) return state.SkipWithError("database not available");
    TFdm& fdm = db->fdm();
    for (auto _ : state) {
        if (bareOnly) bare(fdm);
        else window(fdm);
    }
}

// Named as the pair compares: MemberRanking/<database> against MemberRankingBare/<database>.
const bool registered = [] {
    // The benchmarks run long after this loop has ended, so each lambda holds its own copy of
    // kind.
    for (DbKind kind : {DbKind::Sqlite, DbKind::Postgres}) {
        const std::string label = BenchDatabase::kindLabel(kind).toStdString();
        benchmark::RegisterBenchmark(("MemberRanking/" + label).c_str(), [kind](benchmark::State& s) { run(s, kind, false); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MemberRankingBare/" + label).c_str(), [kind](benchmark::State& s) { run(s, kind, true); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
}  // namespace
