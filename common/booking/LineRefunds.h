#pragma once
#include "data/Money.h"
#include <QVariantList>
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

// What became of open lines to be deleted with their refunds.
enum class LineDeletion {
    Done,
    RefundSettled,      // a refund of one of them was settled already
    RefundElsewhere,    // a refund of one of them sits open on a tag outside the group acted for
};

// Deletes the open lines `where` selects (a condition on TLbxf with its bound values) together
// with the open refunds of each, so that no refund outlives its line. The change acts for the
// tags of `group`: a refund open on another tag belongs to another guest's bill, which the
// change must leave as it is. Deletes nothing when a refund of one of the lines was settled
// already (the guest has been paid back for that line, which must then stay) or sits on a tag
// outside the group. Throws DbError.
LineDeletion DeleteOpenLinesWithTheirRefunds(TFdm& fdm, const QStringList& group, const QString& where,
                                             const QVariantList& params);
