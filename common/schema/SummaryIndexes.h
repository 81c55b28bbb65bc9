#pragma once

class TFdm;

// Indexes on the period columns the business summary reads: settled tags by shift time,
// members by booking and shift time, agreement ledger rows by shift and day-close time.
void CreateSummaryIndexes(TFdm& fdm);
