/*
 * Reads the per-item entries of a discount scheme and reprices bill lines by them. Ratios are held
 * in millionths, quantities in thousandths and money in cents, so the arithmetic stays in whole
 * numbers until one final rounding.
 */
#include "BillPricing.h"
#include "data/Fdm.h"
#include <algorithm>

namespace {
constexpr qint64 Million = 1000000;
}

DiscountEntry DiscountEntryOf(const QVariant& kind, const QVariant& ratio, const QVariant& memberPrice)
{
    DiscountEntry e;
    e.kind = kind.toString().trimmed();
    e.ratioMicro = decimal::scaledFromVariant(ratio, 6);
    e.memberPrice = Money::fromVariant(memberPrice);
    return e;
}

QHash<QString, DiscountEntry> FirstEntryOfEachItem(std::vector<NumberedEntry> entries)
{
    // The query sets no order, so the entries are sorted by number here. The loop then keeps the
    // first of each item and passes over later duplicates.
    std::sort(entries.begin(), entries.end(),
              [](const NumberedEntry& a, const NumberedEntry& b) { return a.number < b.number; });
    QHash<QString, DiscountEntry> firsts;
    for (const NumberedEntry& e : entries)
        if (!firsts.contains(e.item)) firsts.insert(e.item, e.entry);
    return firsts;
}

QHash<QString, DiscountEntry> ReadDiscountEntries(TFdm& fdm, const QString& schemeCode)
{
    if (schemeCode.trimmed().isEmpty()) return {};
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT zkmxcode, xmcode, xmdzzt, xmbl, xmhyj FROM zkmx WHERE zklbbm = ?"),
                               {schemeCode.trimmed()});
    std::vector<NumberedEntry> entries;
    while (q.next())
        entries.push_back({q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                           DiscountEntryOf(q.value(2), q.value(3), q.value(4))});
    q.finish();
    return FirstEntryOfEachItem(std::move(entries));
}

void PriceLine(ConsumptionLine& line, const DiscountEntry& entry)
{
    const Money listPrice = line.xsdj.value_or(Money());
    // A line without a list price or a quantity is priced as if it were 0.
    const qint64 quantity = line.xssl.value_or(Quantity()).thousandths();
    line.dzzt = entry.kind;
    if (entry.isRatio()) {
        line.dzbl = decimal::formatScaled(entry.ratioMicro, 6);
        line.dqdj = listPrice.scaled(entry.ratioMicro, Million);
        // The amount comes from the unrounded product, not from dqdj. At 9.99, ratio 0.85 and
        // quantity 4, dqdj is 8.49 but the amount is 33.97, not 33.96. The product needs 128 bits:
        // 100,000,000 cents at ratio 1 and quantity 100 already gives 10^19.
        line.xfje = Money::fromCents(
            decimal::roundDiv(__int128(listPrice.cents()) * entry.ratioMicro * quantity, __int128(Million) * 1000));
        return;
    }
    // A list price of 0 cannot be divided by, hence the fixed ratio. Otherwise 60.00 against a
    // list price of 80.00 gives 750000 millionths.
    line.dzbl = listPrice.isZero()
                    ? QStringLiteral("1")
                    : decimal::formatScaled(decimal::roundDiv(__int128(entry.memberPrice.cents()) * Million,
                                                              listPrice.cents()),
                                            6);
    line.dqdj = entry.memberPrice;
    line.xfje = entry.memberPrice * Quantity::fromThousandths(quantity);
}
