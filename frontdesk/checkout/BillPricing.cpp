#include "BillPricing.h"
#include "data/Fdm.h"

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

QHash<QString, DiscountEntry> ReadDiscountEntries(TFdm& fdm, const QString& schemeCode)
{
    QHash<QString, DiscountEntry> entries;
    if (schemeCode.trimmed().isEmpty()) return entries;
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT xmcode, xmdzzt, xmbl, xmhyj FROM zkmx WHERE zklbbm = ? ORDER BY zkmxcode"),
                               {schemeCode.trimmed()});
    while (q.next()) {
        const QString item = q.value(0).toString().trimmed();
        if (entries.contains(item)) continue;
        entries.insert(item, DiscountEntryOf(q.value(1), q.value(2), q.value(3)));
    }
    q.finish();
    return entries;
}

void PriceLine(ConsumptionLine& line, const DiscountEntry& entry)
{
    const Money listPrice = line.xsdj.value_or(Money());
    const qint64 quantity = line.xssl.value_or(Quantity()).thousandths();
    line.dzzt = entry.kind;
    if (entry.isRatio()) {
        line.dzbl = decimal::formatScaled(entry.ratioMicro, 6);
        line.dqdj = listPrice.scaled(entry.ratioMicro, Million);
        line.xfje = Money::fromCents(
            decimal::roundDiv(__int128(listPrice.cents()) * entry.ratioMicro * quantity, __int128(Million) * 1000));
        return;
    }
    line.dzbl = listPrice.isZero()
                    ? QStringLiteral("1")
                    : decimal::formatScaled(decimal::roundDiv(__int128(entry.memberPrice.cents()) * Million,
                                                              listPrice.cents()),
                                            6);
    line.dqdj = entry.memberPrice;
    line.xfje = entry.memberPrice * Quantity::fromThousandths(quantity);
}
