#pragma once
#include "BenchDatabase.h"
#include "checkout/Settle.h"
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

// The checkout's bill of the group, priced by the level, for the member M1.
BillRequest BillOfGroup();
// The group's payments of a bill's balance: 500.00 from M1's card with points, the rest in cash.
BillPayments PaymentsOfGroup(Money balance);
// The group's settle of the bill, paid by PaymentsOfGroup.
SettleRequest SettleOfGroup(const CheckoutBill& bill);

// SQLite checkpoints in the commit that takes the write-ahead log past its bound (writing the log
// into the file and syncing both), and the first commit after it starts the log again (syncing its
// header); which commit that is, a timed step or the untimed reset between steps, decided how much
// of that a step paid. Each step's untimed reset begins with the log written out, so that the
// reset starts the log and no step carries either.
void WriteOutLog(TFdm& fdm);
}  // namespace billbench
