/*
 * Measures five till steps: issuing a tag, booking an item, handing over a shift, drawing a bill
 * number and refreshing part of the board. Each benchmark opens its own database through OpenTill,
 * which has already marked the state as skipped when it returns null, and then times one step a
 * round. Issuing, booking and the handover also prepare or clear rows between rounds with the
 * clock stopped. The registration at the end runs as a static initialiser, so the benchmarks are
 * known before main runs them.
 */
#include "GrownSite.h"
#include "booking/ItemBooking.h"
#include "booking/TagIssue.h"
#include "boards/StatusColours.h"
#include "boards/TagBoard.h"
#include "handover/ShiftHandover.h"
#include <benchmark/benchmark.h>

// A cashier's steps on a new site and on the grown site (GrownSite.h), named as the pairs
// compare: <Step>/<database> against <Step>Grown/<database>. The till works in the area "01"
// with 1,000 tags of its own; on the grown site the busy day's tags are beside them.
namespace {
constexpr int Tags = 1000;
const QString Area = QStringLiteral("01");
const QString Operator = QStringLiteral("Admin");

// The letter matters: freeTags finds the till's tags by it, and the busy day's codes begin with D.
QString TagCode(int i) { return QStringLiteral("A%1").arg(i, 4, 10, QChar(u'0')); }

BookingContext Context() { return {Operator, Area, false}; }

// The till's tags, free, an admission item booked at each issue and an item to book.
std::unique_ptr<BenchDatabase> OpenTill(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = grownsite::Open(state, kind, grown);
    if (!db) return nullptr;
    TFdm& fdm = db->fdm();
    const TxResult tx = fdm.Transaction([&] {
        fdm.Run(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('MP', '门票', 'XYL')"));
        // Both items cost 38.00. MP01 is the admission item; CY01 is the one that BookLineBench
        // books.
        for (const char* item : {"MP01", "CY01"})
            fdm.Run(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, Xmdw, xmlb, xmxsj) VALUES (?, ?, 'MP', '位', 'MP', ?)"),
                    {QString::fromLatin1(item), QString::fromLatin1(item), Money::fromCents(3800).toVariant()});
        // Ties MP01 to the kind 男宾, which the tags below all have, so that an issue finds an
        // admission item to book.
        fdm.Run(QStringLiteral("INSERT INTO Jbxmsz (xmid, splx, jbxmbm, jbxmmc, xmsl, xmmp) VALUES ('2601010001', '男宾', "
                               "'MP01', 'MP01', 1, 1)"));
        // One statement text runs 1,000 times here, and finish() ends each execution before the
        // next. Each tag is its own Deskzsp, the state that freeTags brings back.
        for (int i = 0; i < Tags; ++i)
            fdm.RunKept(QStringLiteral("INSERT INTO Sph (Deskcode, Deskkind, DeskDepart, DeskJP, DeskCard, Deskzsp, sptip) "
                                       "VALUES (?, '男宾', ?, ?, ?, ?, ?)"),
                        {TagCode(i), Area, TagCode(i), QStringLiteral("C%1").arg(i), TagCode(i), QStringLiteral("提示%1").arg(i)})
                .finish();
        for (int i = 0; i < 50; ++i)
            fdm.Run(QStringLiteral("INSERT INTO JzSph (spzdh, Deskcode, Deskkind, DeskDepart, spjbbc) VALUES ('2601010001', ?, "
                                   "'男宾', ?, '*')"),
                    {TagCode(i), Area});
    });
    if (!tx.ok) {
        state.SkipWithError(qPrintable(tx.error));
        return nullptr;
    }
    return db;
}

// Puts the till's tags back as free and drops their open lines. The range from 'A' up to but not
// including 'B' leaves the busy day's tags and lines as they are.
void freeTags(TFdm& fdm)
{
    fdm.Transaction([&] {
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE fth >= 'A' AND fth < 'B'"));
        fdm.Run(QStringLiteral("UPDATE Sph SET Deskstatus = 0, Deskusing = '空闲', Deskzsp = Deskcode, Deskstart = NULL "
                               "WHERE Deskcode >= 'A' AND Deskcode < 'B'"));
    });
}

void IssueTagBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenTill(state, kind, grown);
    if (!db) return;
    int next = 0;
    for (auto _ : state) {
        // After A0999 no free tag is left, so all are freed untimed and the count begins again at
        // A0000. The test comes before the issue, so next stays below Tags when it is used.
        if (next == Tags) {
            state.PauseTiming();
            freeTags(db->fdm());
            next = 0;
            state.ResumeTiming();
        }
        const BookingResult issued = IssueTag(db->fdm(), Context(), TagCode(next++), QString(), QString());
        // SkipWithError does not leave the loop by itself, hence the return.
        if (!issued.ok) return state.SkipWithError(qPrintable(issued.message));
    }
}

void BookLineBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenTill(state, kind, grown);
    if (!db) return;
    // The lines all go on this one tag, issued once before the clock starts.
    if (!IssueTag(db->fdm(), Context(), TagCode(0), QString(), QString()).ok) return state.SkipWithError("issue failed");
    ItemBooking booking;
    booking.tag = TagCode(0);
    booking.item = QStringLiteral("CY01");
    booking.quantity = Quantity::fromInt(1);
    int booked = 0;
    for (auto _ : state) {
        // Keeps the tag from growing without bound, which would make later rounds dearer. Round
        // 500 deletes and then books again, so at most 500 lines of CY01 are open. The admission
        // line stays, as only CY01 is deleted.
        if (++booked % 500 == 0) {
            state.PauseTiming();
            db->fdm().Run(QStringLiteral("DELETE FROM TLbxf WHERE fth = ? AND xmbm = 'CY01'"), {booking.tag});
            state.ResumeTiming();
        }
        const BookingResult result = BookItem(db->fdm(), Context(), booking);
        if (!result.ok) return state.SkipWithError(qPrintable(result.message));
    }
}

// A bill of the shift: the rows a settle leaves for the handover to stamp.
void settleOneBill(TFdm& fdm, int i)
{
    const QString bill = QStringLiteral("HB%1").arg(i, 8, 10, QChar(u'0'));
    // Read once, so that the bill, its lines, its payment and its tag carry the same time.
    const QDateTime now = fdm.ServerNow();
    fdm.Transaction([&] {
        // The '*' in jbbc is what a row carries until a handover stamps it.
        fdm.Run(QStringLiteral("INSERT INTO Jzzd (Zdh, zdfth, xfje, ysje, ssje, jzsj, jbbc, Users) VALUES (?, ?, 76, 76, 76, ?, '*', ?)"),
                {bill, TagCode(0), now, Operator});
        // Two lines of 38 make the 76 of the bill above and of the payment below; change one and
        // the others must follow. The line's number is added to the bill's, which keeps the two
        // keys apart.
        for (int line = 0; line < 2; ++line)
            fdm.Run(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, fth, xfhb, xmbm, xmmc, xssl, xsdj, dqdj, xfje, Users, xfsj, jzsj, "
                                   "jbbc) VALUES (?, ?, ?, ?, 'CY01', 'CY01', 1, 38, 38, 38, ?, ?, ?, '*')"),
                    {bill + QString::number(line), bill, TagCode(0), TagCode(0), Operator, now, now});
        fdm.Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Users, Created, jbbc) VALUES (?, '现金', 76, ?, ?, '*')"),
                {bill, Operator, now});
        fdm.Run(QStringLiteral("INSERT INTO JzSph (spzdh, Deskcode, Deskkind, DeskDepart, spjzsj) VALUES (?, ?, '男宾', ?, ?)"),
                {bill, TagCode(0), Area, now});
    });
}

// Makes a new ShiftHandover at each call, so that the period is worked out afresh, and hands over
// exactly that period. The day passed is the date of its end: a shift running past midnight gives
// the later day.
bool handOver(TFdm& fdm)
{
    ShiftHandover handover(fdm, Operator, Area);
    const ShiftPeriod period = handover.Period();
    return handover.HandOver(period.start, period.end, period.end.date()).ok;
}

// A shift of one bill handed over; the operator's first handover, which covers all that came
// before, is made before the clock starts.
void HandoverBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenTill(state, kind, grown);
    if (!db) return;
    TFdm& fdm = db->fdm();
    if (!handOver(fdm)) return state.SkipWithError("the first handover failed");
    int bills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The handover before has stamped the earlier bills, so each round needs a new one, or it
        // would time an empty shift. The rising number keeps the bills' keys apart.
        settleOneBill(fdm, bills++);
        state.ResumeTiming();
        if (!handOver(fdm)) return state.SkipWithError("handover failed");
    }
}

// A bill number drawn for the day and its bill written, as a settle draws it.
void DrawNumberBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenTill(state, kind, grown);
    if (!db) return;
    TFdm& fdm = db->fdm();
    // Taken once for the run, so that the numbers stay in one day's series even when midnight
    // passes. On 1 January 2026 the prefix is 260101.
    const QDateTime now = fdm.ServerNow();
    const QString prefix = now.toString(QStringLiteral("yyMMdd"));
    for (auto _ : state) {
        const TxResult tx = fdm.Transaction([&] {
            const QString bill = fdm.NextDocNumber(QStringLiteral("Zdh"), QStringLiteral("Jzzd"), prefix, QStringLiteral("0000"));
            // Written in the same transaction as the draw, so that the number is in the table
            // before the next one is drawn. The bills are not removed, so each round finds one
            // more than the last.
            fdm.Run(QStringLiteral("INSERT INTO Jzzd (Zdh, jzsj, jbbc) VALUES (?, ?, '*')"), {bill, now});
        });
        if (!tx.ok) return state.SkipWithError(qPrintable(tx.error));
    }
}

// Ten tags of the board read again, as after a message from another station.
void RefreshBoardsBench(benchmark::State& state, DbKind kind, bool grown)
{
    auto db = OpenTill(state, kind, grown);
    if (!db) return;
    TagBoard board(db->fdm());
    board.SetStation(Area, true, false);
    // On the grown site the count also shows that the busy day's tags, which belong to another
    // area, stay off this board.
    if (!board.BuildTagBoard(AllTagKinds, -1) || board.PanelCount() != Tags) return state.SkipWithError("build failed");
    QStringList named;
    for (int i = 0; i < 10; ++i) named << TagCode(Tags / 2 + i);
    // The codes A0500 to A0509, each between its own bars, as in |A0500||A0501|.
    const QString list = u'|' + named.join(QStringLiteral("||")) + u'|';
    for (auto _ : state)
        if (!board.RefreshTags(list)) return state.SkipWithError("refresh failed");
}

using Step = void (*)(benchmark::State&, DbKind, bool);

// Evaluated for its effect: five steps on two databases and two sites register 20 benchmarks.
const bool registered = [] {
    const std::pair<const char*, Step> steps[] = {{"IssueTag", &IssueTagBench},
                                                  {"BookLine", &BookLineBench},
                                                  {"Handover", &HandoverBench},
                                                  {"DrawNumber", &DrawNumberBench},
                                                  {"RefreshBoards", &RefreshBoardsBench}};
    for (const auto& [name, step] : steps)
        for (DbKind kind : {DbKind::Sqlite, DbKind::Postgres})
            for (bool grown : {false, true}) {
                // Gives IssueTag/SQLite for the new site and IssueTagGrown/SQLite for the grown
                // one.
                const std::string label = std::string(name) + (grown ? "Grown/" : "/") + BenchDatabase::kindLabel(kind).toStdString();
                // The step and its arguments are captured by value, because the array and the loop
                // variables are gone when the benchmark runs.
                benchmark::RegisterBenchmark(label.c_str(), [step, kind, grown](benchmark::State& s) { step(s, kind, grown); })
                    ->Unit(benchmark::kMicrosecond);
            }
    return true;
}();
}  // namespace
