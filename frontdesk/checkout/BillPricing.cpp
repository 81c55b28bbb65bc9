#include "BillPricing.h"
#include "data/Fdm.h"

namespace {
constexpr qint64 Million = 1000000;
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
        DiscountEntry e;
        e.kind = q.value(1).toString().trimmed();
        e.ratioMicro = decimal::scaledFromVariant(q.value(2), 6);
        e.memberPrice = Money::fromVariant(q.value(3));
        entries.insert(item, e);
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
