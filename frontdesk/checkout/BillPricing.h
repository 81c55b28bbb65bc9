#pragma once
#include "booking/ConsumptionLine.h"
#include <QHash>
#include <QString>
#include <vector>

class TFdm;

// One per-item entry of a VIP level or checkout scheme (zkmx): a ratio of the list price
// (kind "折") or a member price replacing it (any other kind).
struct DiscountEntry {
    QString kind;        // xmdzzt
    qint64 ratioMicro = 0;  // xmbl in millionths
    Money memberPrice;   // xmhyj

    bool isRatio() const { return kind == u"折"; }
};

// An entry from its columns xmdzzt, xmbl, xmhyj as read.
DiscountEntry DiscountEntryOf(const QVariant& kind, const QVariant& ratio, const QVariant& memberPrice);

// An entry as read with its number (zkmxcode) and item (xmcode).
struct NumberedEntry {
    qint64 number = 0;
    QString item;
    DiscountEntry entry;
};
// The entries by item code, in any order as read: the first entry of an item, by number, counts.
QHash<QString, DiscountEntry> FirstEntryOfEachItem(std::vector<NumberedEntry> entries);

// The entries of a level or scheme by item code (the first entry of an item counts).
// Throws DbError.
QHash<QString, DiscountEntry> ReadDiscountEntries(TFdm& fdm, const QString& schemeCode);

// Prices the line by the entry, whatever it was booked at: ratio entries charge the ratio of
// the list price, member prices replace it. A member price on an item listed at 0 keeps the
// ratio 1. The amount is the exact product rounded once to the cent.
void PriceLine(ConsumptionLine& line, const DiscountEntry& entry);
