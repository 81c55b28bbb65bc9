#pragma once
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>
#include <memory>

// A 20-tag group (main tag T00) with 200 open lines of 10 items: ratio entries and member
// prices in the level V1, a deposit of 100.00 on T03, count-card items, gifts, and a
// technician (J01) with a commission rule on every other line.
namespace billbench {
constexpr int TagCount = 20;
constexpr int LineCount = 200;
constexpr int ItemCount = 10;

QString TagCode(int i);
// Fills the new database; nullptr after SkipWithError when it cannot.
std::unique_ptr<BenchDatabase> OpenSeeded(benchmark::State& state, DbKind kind);
// Puts the group back as seeded after a settle: tags in use, its lines and its deposit.
void ReopenGroup(TFdm& fdm);
}  // namespace billbench
