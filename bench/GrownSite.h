#pragma once
#include "BenchDatabase.h"
#include <benchmark/benchmark.h>
#include <memory>

// The site a till works on at the end of a long run: the year of business (YearOfBusiness.h),
// handed over shift by shift, and a busy day's open tags in the area "02": 1,000 tags, 400 of
// them in use in groups of two with 8 open lines each. Built once and kept in the build folder
// (SQLite) or on the server (PostgreSQL), so a run only copies it.
namespace grownsite {
inline constexpr char BusyArea[] = "02";
// A new database: empty, or a copy of the grown site. nullptr after SkipWithError when it
// cannot be had.
std::unique_ptr<BenchDatabase> Open(benchmark::State& state, DbKind kind, bool grown);
}  // namespace grownsite
