#pragma once
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>

// A year (2025) of settled business: 1,000,000 lines (one every 30 seconds) on 100,000 bills
// with one payment each; 20,000 members, seven bills in ten charged to one of them, and
// 40,000 top-ups.
namespace yearbench {
constexpr int Lines = 1000000;
constexpr int Bills = 100000;
constexpr int Members = 20000;
constexpr int TopUps = 40000;

// The database of the kind, filled once and shared by the benchmarks until the application
// ends; nullptr after SkipWithError when it is not available.
BenchDatabase* YearDatabase(benchmark::State& state, DbKind kind);
}  // namespace yearbench
