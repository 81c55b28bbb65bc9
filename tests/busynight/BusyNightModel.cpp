#include "BusyNightModel.h"
#include "data/Fdm.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>

// The night's own reading of what a bill must hold, from the rows and the site's rules as the
// back office set them: it shares no code with the checkout's pricing.

namespace {

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// A scheme's or level's entry for an item: a ratio of the list price, or a price of its own.
struct Entry {
    bool ratio = false;
    Quantity ratioValue;  // thousandths are enough for the ratios a site sets (0.8, 0.75)
    Money price;
};

// The entries of a scheme by item: the first row of an item, by its number, counts.
QHash<QString, Entry> entriesOf(TFdm& fdm, const QString& scheme)
{
    QHash<QString, Entry> entries;
    if (scheme.isEmpty()) return entries;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT xmcode, xmdzzt, xmbl, xmhyj FROM zkmx WHERE zklbbm = ? ORDER BY zkmxcode"),
                          {scheme});
    while (q.next()) {
        const QString item = trimmed(q.value(0));
        if (entries.contains(item)) continue;
        entries.insert(item, {trimmed(q.value(1)) == QString::fromUtf8("折"), Quantity::fromVariant(q.value(2)),
                              Money::fromVariant(q.value(3))});
    }
    return entries;
}

// What a line is charged: its own price, or the entry's (a ratio of the list price taken exactly
// and rounded once), times its quantity, to the cent once.
Money chargedOf(Money list, Money price, Quantity quantity, const Entry* entry)
{
    if (!entry) return price * quantity;
    if (!entry->ratio) return entry->price * quantity;
    return list.scaled(entry->ratioValue.thousandths() * quantity.thousandths(), 1000000);
}

// Half a use counts as one: the uses a quantity of count-billed items takes.
int usesOf(Quantity quantity)
{
    const qint64 q = quantity.thousandths();
    return int(q >= 0 ? (q + 500) / 1000 : -((-q + 500) / 1000));
}

}  // namespace

BusyNight::GroupModel BusyNight::modelOf(TFdm& fdm, const QString& group, const QString& scheme, const QString& member)
{
    GroupModel m;
    const QString tagsOf = QStringLiteral("SELECT Deskcode FROM Sph WHERE Deskzsp = ?");
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskcode, Deskstart, Deskstatus FROM Sph WHERE Deskzsp = ? ORDER BY Deskcode"),
                          {group});
    while (q.next()) {
        m.tags << QStringLiteral("%1 %2").arg(trimmed(q.value(0)), q.value(1).toDateTime().toString(Qt::ISODate));
        m.inUse = m.inUse || (trimmed(q.value(0)) == group && q.value(2).toInt() != 0);
    }
    const QHash<QString, Entry> entries = entriesOf(fdm, scheme);
    if (!scheme.isEmpty()) m.pricedBy = QStringLiteral("scheme %1").arg(scheme);
    // A count card pays the bath by uses while it has uses left and the day's limit is not reached.
    bool countCard = false;
    int usesLeft = 0;
    QSet<QString> countBilled;
    if (!member.isEmpty()) {
        q = fdm.Run(QStringLiteral("SELECT xfcs, DayUse FROM hy WHERE Id = ?"), {member});
        const int limit = fdm.Scalar(QStringLiteral("SELECT Intvalue FROM xtcs WHERE code = 'USEYZK'")).toInt();
        if (q.next()) {
            usesLeft = q.value(0).toInt();
            countCard = usesLeft > 0 && limit > 0 && q.value(1).toInt() < limit;
        }
        q = fdm.Run(QStringLiteral("SELECT Xmbm FROM Xfxm WHERE xmjc = 1"));
        while (q.next()) countBilled.insert(trimmed(q.value(0)));
    }
    // Each line priced on its own, rounded to the cent once; a gift is charged nothing.
    Money counted;
    Quantity countedQuantity;
    q = fdm.Run(QStringLiteral("SELECT Pkid, xmbm, xsdj, dqdj, xssl, xfje, xmzs FROM TLbxf WHERE fth IN (%1) ORDER BY Pkid")
                    .arg(tagsOf),
                {group});
    while (q.next()) {
        const QString item = trimmed(q.value(1));
        const Money listPrice = Money::fromVariant(q.value(2));
        const Quantity quantity = Quantity::fromVariant(q.value(4));
        const Money list = listPrice * quantity;
        m.listed += list;
        m.lines << QStringLiteral("%1 %2 %3").arg(trimmed(q.value(0)), quantity.toString(),
                                                  Money::fromVariant(q.value(5)).toString());
        if (q.value(6).toInt() != 0) {
            m.gifts += list;
            continue;
        }
        const auto entry = entries.constFind(item);
        const Money charged =
            chargedOf(listPrice, Money::fromVariant(q.value(3)), quantity, entry == entries.cend() ? nullptr : &*entry);
        m.charged += charged;
        if (countBilled.contains(item)) {
            counted += charged;
            countedQuantity = countedQuantity + quantity;
        }
    }
    const int uses = usesOf(countedQuantity);
    if (countCard && uses > 0 && uses <= usesLeft) {
        m.countCard = counted;
        m.countUses = uses;
        m.pricedBy += QStringLiteral(" count card %1 uses %2").arg(member).arg(uses);
    }
    m.due = roundedDue(fdm, m.charged - m.countCard);
    q = fdm.Run(QStringLiteral("SELECT Yfk_id, Yfk_je FROM BFYfk WHERE Yfk_Zdh = '*' AND Yfk_Sph IN (%1) ORDER BY Yfk_id").arg(tagsOf),
                {group});
    while (q.next()) {
        m.deposit += Money::fromVariant(q.value(1));
        m.deposits << QStringLiteral("%1 %2").arg(trimmed(q.value(0)), Money::fromVariant(q.value(1)).toString());
    }
    return m;
}

// The site's rule for the amount due: to the unit set, up, down or to the nearest (half up); an
// amount owed to the guest is cut toward zero.
Money BusyNight::roundedDue(TFdm& fdm, Money charged)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Zmvalue1, Zmvalue FROM xtcs WHERE code = 'JZYSJE'"));
    if (!q.next()) return charged;
    const QString digits = trimmed(q.value(0));
    const qint64 unit = digits == u"0.0" ? 10 : digits == u"0" ? 100 : 1;
    const QString direction = trimmed(q.value(1));
    const qint64 c = charged.cents();
    if (unit == 1) return charged;
    if (c < 0) return Money::fromCents(-((-c) / unit * unit));
    if (direction == u"+") return Money::fromCents((c + unit - 1) / unit * unit);
    if (direction == u"-") return Money::fromCents(c / unit * unit);
    return Money::fromCents((c + unit / 2) / unit * unit);
}

// A settled bill against the model of its group read before the settle: its total, gifts,
// count card, amount due, deposit and balance, and its payment rows.
QStringList BusyNight::checkBill(TFdm& fdm, const QString& bill, const GroupModel& model, Money tendered)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT xfje, zsje, mlje, ysje, syje, yjje FROM Jzzd WHERE Zdh = ?"), {bill});
    if (!q.next()) return {QStringLiteral("broken: an accepted settle writes its bill (%1)").arg(bill)};
    QStringList wrong;
    const auto expect = [&](const char* what, Money has, Money model) {
        if (has != model) wrong << QStringLiteral("%1 %2 where the group's rows make %3").arg(QLatin1String(what), has.toString(), model.toString());
    };
    expect("total", Money::fromVariant(q.value(0)), model.listed);
    expect("gifts", Money::fromVariant(q.value(1)), model.gifts);
    expect("count card", Money::fromVariant(q.value(2)), model.countCard);
    expect("amount due", Money::fromVariant(q.value(3)), model.due);
    expect("balance", Money::fromVariant(q.value(4)), model.due - model.deposit);
    expect("deposit", Money::fromVariant(q.value(5)), model.deposit);
    Money paid;
    bool cash = false;
    int uses = 0;
    q = fdm.Run(QStringLiteral("SELECT fkmc, fkje, fkcode FROM Fkmx WHERE fkZdh = ?"), {bill});
    while (q.next()) {
        if (trimmed(q.value(2)) == u"ck") {
            uses += int(Money::fromVariant(q.value(1)).cents() / 100);
            continue;
        }
        paid += Money::fromVariant(q.value(1));
        cash = cash || trimmed(q.value(0)) == QString::fromUtf8("现金");
    }
    if (uses != model.countUses) wrong << QStringLiteral("%1 count card uses where the group's rows make %2").arg(uses).arg(model.countUses);
    expect("paid", paid, tendered);
    const Money owed = model.due - model.deposit;
    if (paid < owed || (paid > owed && cash))
        wrong << QStringLiteral("paid %1 for a balance of %2: short, or over with a cash row").arg(paid.toString(), owed.toString());
    if (wrong.isEmpty()) return {};
    return {QStringLiteral("broken: a settled bill holds what its group's rows make (%1%2)\n    %3\n    lines %4\n    deposits %5")
                .arg(bill, model.pricedBy.isEmpty() ? QString() : u' ' + model.pricedBy.trimmed(),
                     wrong.join(QStringLiteral("\n    ")), model.lines.join(u','), model.deposits.join(u','))};
}
