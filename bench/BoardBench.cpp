/*
 * Times a TagBoard over 1,000 seeded tags, built whole or with a few named tags read again. Each
 * benchmark opens and seeds a new database before its timed loop; when that fails, OpenSeeded has
 * already marked the state as skipped and the benchmark just returns. The builds run either on one
 * board that lives through the loop or on a new board each round, whose creation is not timed.
 */
#include "BenchDatabase.h"
#include "boards/StatusColours.h"
#include "boards/TagBoard.h"
#include <benchmark/benchmark.h>
#include <memory>

// The tag board of an area with many tags: a full build and the refresh of a few tags.
namespace {
constexpr int TagCount = 1000;

QString TagCode(int i)
{
    return QStringLiteral("A%1").arg(i, 4, 10, QChar(u'0'));
}

bool SeedTags(TFdm& fdm)
{
    return fdm.Transaction([&] {
        for (int i = 0; i < TagCount; ++i) {
            // Status runs through 0, 1 and 2, but only 1 is labelled as in use. The kinds cycle
            // through entries 1 to 6 of TagKindTabs, so entry 0 is not used for a tag.
            fdm.Run(QStringLiteral("insert into Sph(Deskcode,Deskstatus,Deskusing,DeskCard,Deskkind,DeskDepart,DeskJP,"
                                   "sptip) values(?,?,?,?,?,?,?,?)"),
                    {TagCode(i), i % 3, i % 3 == 1 ? QStringLiteral("占用") : QStringLiteral("空闲"),
                     QStringLiteral("C%1").arg(i), TagKindTabs[1 + i % 6], QStringLiteral("01"), TagCode(i),
                     QStringLiteral("提示%1").arg(i)});
        }
        // The first 50 tags also get a row in JzSph, with the same kind that they have in Sph.
        for (int i = 0; i < 50; ++i)
            fdm.Run(QStringLiteral("insert into JzSph(spzdh,Deskcode,Deskkind,DeskDepart,spjbbc) values(?,?,?,?,?)"),
                    {QStringLiteral("2601010001"), TagCode(i), TagKindTabs[1 + i % 6], QStringLiteral("01"),
                     QStringLiteral("*")});
    }).ok;
}

std::unique_ptr<BenchDatabase> OpenSeeded(benchmark::State& state, DbKind kind)
{
    auto db = std::make_unique<BenchDatabase>(kind);
    if (!db->ok()) {
        state.SkipWithError("database not available");
        return nullptr;
    }
    if (!SeedTags(db->fdm())) {
        state.SkipWithError("seeding failed");
        return nullptr;
    }
    return db;
}

// kept: the board and its panels live on between builds, as on the main window.
void BuildTagBoard(benchmark::State& state, DbKind kind, bool kept)
{
    auto db = OpenSeeded(state, kind);
    if (!db) return;
    auto board = std::make_unique<TagBoard>(db->fdm());
    board->SetStation(QStringLiteral("01"), true, false);
    board->resize(1280, 800);
    board->show();
    // Built once before the clock starts, so that even the first timed round finds the panels in
    // place.
    if (kept) board->BuildTagBoard(AllTagKinds, -1);
    for (auto _ : state) {
        if (!kept) {
            state.PauseTiming();
            // The assignment also destroys the board of the round before, so that this cost too
            // falls while the clock is stopped.
            board = std::make_unique<TagBoard>(db->fdm());
            board->SetStation(QStringLiteral("01"), true, false);
            board->resize(1280, 800);
            board->show();
            state.ResumeTiming();
        }
        // The count is checked as well as the result, so that a build that leaves tags out fails
        // instead of looking fast.
        if (!board->BuildTagBoard(AllTagKinds, -1) || board->PanelCount() != TagCount) {
            state.SkipWithError("build failed");
            return;
        }
    }
    state.counters["panels"] = board->PanelCount();
}

void RefreshTags(benchmark::State& state, DbKind kind, int codes)
{
    auto db = OpenSeeded(state, kind);
    if (!db) return;
    TagBoard board(db->fdm());
    board.SetStation(QStringLiteral("01"), true, false);
    board.BuildTagBoard(AllTagKinds, -1);
    QStringList named;
    // Taken from the middle of the board: ten codes are A0500 to A0509.
    for (int i = 0; i < codes; ++i) named << TagCode(TagCount / 2 + i);
    // Each code stands between bars of its own: two codes give |A0500||A0501|.
    const QString list = u'|' + named.join(QStringLiteral("||")) + u'|';
    for (auto _ : state) {
        if (!board.RefreshTags(list)) {
            state.SkipWithError("refresh failed");
            return;
        }
    }
}
}  // namespace

// The last argument chooses the kept board or a new one; for RefreshTags below it is the number of
// codes.
BENCHMARK_CAPTURE(BuildTagBoard, SQLite_1000_tags_kept_board, DbKind::Sqlite, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTagBoard, SQLite_1000_tags_new_board, DbKind::Sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTagBoard, PostgreSQL_1000_tags_kept_board, DbKind::Postgres, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildTagBoard, PostgreSQL_1000_tags_new_board, DbKind::Postgres, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefreshTags, SQLite_one_code, DbKind::Sqlite, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefreshTags, SQLite_ten_codes, DbKind::Sqlite, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefreshTags, PostgreSQL_one_code, DbKind::Postgres, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefreshTags, PostgreSQL_ten_codes, DbKind::Postgres, 10)->Unit(benchmark::kMillisecond);
