#pragma once
#include "data/Money.h"
#include <QString>

class TFdm;
struct ConsumptionLine;

// A settled bill under modification: its lines count as the scratch table now holds them, not
// as the bill was settled.
struct EditedBillLines {
    QString billNumber;
    QString scratchTableName;
};

// What was refunded of a line, wherever its refunds went: still open on any tag, or settled
// with any bill. Each refund key is known exactly (no other line whose key merely contains
// this one).
struct RefundState {
    Quantity rest;       // the line's own quantity less its refunds
    Quantity refunded;   // positive
    int lastRefund = 0;  // the highest refund key ever taken: 0 none, 1 "T", n "Tn"
};

// Read in one statement over every table a refund may sit in, so that a refund moving from
// open to settled meanwhile is seen exactly once. Throws DbError.
RefundState ReadRefundState(TFdm& fdm, const ConsumptionLine& line, const EditedBillLines& edited = {});

// A refund line: its key carries a refund mark, or it takes back a quantity.
bool IsRefundLine(const ConsumptionLine& line);
