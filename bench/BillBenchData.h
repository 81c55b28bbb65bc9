#pragma once
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>
#include <memory>

// A 20-tag group (main tag T00) with 200 open lines of 10 items: ratio entries and member
// prices in the level LevelCode, a deposit of 100.00 on T03, count-card items, gifts, and a
// technician (J01) with a commission rule on every other line.
namespace billbench {
constexpr int TagCount = 20;
constexpr int LineCount = 200;
constexpr int ItemCount = 10;

inline constexpr char LevelCode[] = "JK";

QString TagCode(int i);
// Fills a new database, empty or a copy of the grown site (GrownSite.h); nullptr after
// SkipWithError when it cannot.
std::unique_ptr<BenchDatabase> OpenSeeded(benchmark::State& state, DbKind kind, bool grown = false);
// Puts the group back as seeded after a settle: tags in use, its lines and its deposit.
void ReopenGroup(TFdm& fdm);
}  // namespace billbench
