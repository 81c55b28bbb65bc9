#include "BusyNightModel.h"
#include "checkout/BillPayments.h"
#include "data/Fdm.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <map>

// The night's own reading of what a bill must hold, from the rows and the site's rules as the
// back office set them: it shares no code with the checkout's pricing.

namespace {

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// The night's own arithmetic, apart from Money's operators and rounding: integer cents and
// thousandths, a product rounded to the cent once, half away from zero.
qint64 toCent(__int128 value, qint64 per)
{
    const __int128 half = per / 2;
    return qint64(value >= 0 ? (value + half) / per : -((-value + half) / per));
}
qint64 centsOf(const QVariant& v) { return Money::fromVariant(v).cents(); }
qint64 thousandthsOf(const QVariant& v) { return Quantity::fromVariant(v).thousandths(); }
// A price in cents times a quantity in thousandths.
qint64 times(qint64 cents, qint64 thousandths) { return toCent(__int128(cents) * thousandths, 1000); }

// A scheme's or level's entry for an item: a ratio of the list price, or a price of its own.
struct Entry {
    bool ratio = false;
    qint64 ratioThousandths = 0;  // enough for the ratios a site sets (0.8, 0.75)
    qint64 priceCents = 0;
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
        entries.insert(item, {trimmed(q.value(1)) == QString::fromUtf8("折"), thousandthsOf(q.value(2)), centsOf(q.value(3))});
    }
    return entries;
}

// What a line is charged, in cents: its own price, or the entry's (a ratio of the list price
// taken exactly and rounded once), times its quantity, to the cent once.
qint64 chargedOf(qint64 list, qint64 price, qint64 quantity, const Entry* entry)
{
    if (!entry) return times(price, quantity);
    if (!entry->ratio) return times(entry->priceCents, quantity);
    return toCent(__int128(list) * entry->ratioThousandths * quantity, 1000000);
}

// Half a use counts as one: the uses a quantity of count-billed items takes.
int usesOf(qint64 q) { return int(q >= 0 ? (q + 500) / 1000 : -((-q + 500) / 1000)); }

// The line as the model's message shows it.
QString lineText(const QVariant& key, const QVariant& quantity, const QVariant& amount)
{
    return QStringLiteral("%1 %2 %3").arg(trimmed(key), Quantity::fromVariant(quantity).toString(),
                                          Money::fromVariant(amount).toString());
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
    qint64 listed = 0, gifts = 0, charged = 0, counted = 0, countedQuantity = 0;
    q = fdm.Run(QStringLiteral("SELECT Pkid, xmbm, xsdj, dqdj, xssl, xfje, xmzs FROM TLbxf WHERE fth IN (%1) ORDER BY Pkid")
                    .arg(tagsOf),
                {group});
    while (q.next()) {
        const QString item = trimmed(q.value(1));
        const qint64 listPrice = centsOf(q.value(2));
        const qint64 quantity = thousandthsOf(q.value(4));
        const qint64 list = times(listPrice, quantity);
        listed += list;
        m.lines << lineText(q.value(0), q.value(4), q.value(5));
        if (q.value(6).toInt() != 0) {
            gifts += list;
            continue;
        }
        const auto entry = entries.constFind(item);
        const qint64 lineCharged =
            chargedOf(listPrice, centsOf(q.value(3)), quantity, entry == entries.cend() ? nullptr : &*entry);
        charged += lineCharged;
        if (countBilled.contains(item)) {
            counted += lineCharged;
            countedQuantity += quantity;
        }
    }
    m.listed = Money::fromCents(listed);
    m.gifts = Money::fromCents(gifts);
    m.charged = Money::fromCents(charged);
    const int uses = usesOf(countedQuantity);
    if (countCard && uses > 0 && uses <= usesLeft) {
        m.countCard = Money::fromCents(counted);
        m.countUses = uses;
        m.pricedBy += QStringLiteral(" count card %1 uses %2").arg(member).arg(uses);
    }
    m.due = roundedDue(fdm, Money::fromCents(charged - m.countCard.cents()));
    readDeposits(fdm, QStringLiteral("SELECT Yfk_id, Yfk_je FROM BFYfk WHERE Yfk_Zdh = '*' AND Yfk_Sph IN (%1) ORDER BY Yfk_id").arg(tagsOf),
                 {group}, m);
    return m;
}

void BusyNight::readDeposits(TFdm& fdm, const QString& sql, const QVariantList& params, GroupModel& m)
{
    qint64 deposit = 0;
    QSqlQuery q = fdm.Run(sql, params);
    while (q.next()) {
        deposit += centsOf(q.value(1));
        m.deposits << QStringLiteral("%1 %2").arg(trimmed(q.value(0)), Money::fromVariant(q.value(1)).toString());
    }
    m.deposit = Money::fromCents(deposit);
}

BusyNight::GroupModel BusyNight::editedModelOf(TFdm& fdm, const QString& bill, const QString& scratch)
{
    // A line as the bill was settled keeps its amount (its settle was checked); a line stepped
    // or added is charged its price times its quantity. No scheme or card takes part.
    GroupModel m;
    QHash<QString, std::pair<qint64, qint64>> settled;  // key -> quantity, amount
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid, xssl, xfje FROM lbxf WHERE JZdh = ?"), {bill});
    while (q.next()) settled.insert(trimmed(q.value(0)), {thousandthsOf(q.value(1)), centsOf(q.value(2))});
    qint64 listed = 0, gifts = 0, charged = 0;
    q = fdm.Run(QStringLiteral("SELECT Pkid, xsdj, dqdj, xssl, xfje, xmzs FROM %1 ORDER BY Pkid").arg(scratch));
    while (q.next()) {
        const qint64 quantity = thousandthsOf(q.value(3));
        const qint64 list = times(centsOf(q.value(1)), quantity);
        listed += list;
        m.lines << lineText(q.value(0), q.value(3), q.value(4));
        if (q.value(5).toInt() != 0) {
            gifts += list;
            continue;
        }
        const auto was = settled.constFind(trimmed(q.value(0)));
        charged += was != settled.cend() && was->first == quantity ? was->second : times(centsOf(q.value(2)), quantity);
    }
    m.listed = Money::fromCents(listed);
    m.gifts = Money::fromCents(gifts);
    m.charged = Money::fromCents(charged);
    m.due = roundedDue(fdm, m.charged);
    readDeposits(fdm, QStringLiteral("SELECT Yfk_id, Yfk_je FROM Jz_BFyfk WHERE Yfk_Zdh = ? ORDER BY Yfk_id"), {bill}, m);
    m.pricedBy = QStringLiteral("modified");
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
// count card, amount due, deposit and balance, its payment rows method by method as tendered, and
// its commissions.
QStringList BusyNight::checkBill(TFdm& fdm, const QString& bill, const GroupModel& model, const BillPayments& tendered)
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
    expect("balance", Money::fromVariant(q.value(4)), Money::fromCents(model.due.cents() - model.deposit.cents()));
    expect("deposit", Money::fromVariant(q.value(5)), model.deposit);
    // What each method was tendered: cash kept, every slot under its method's name (on account as
    // the settle books it), the count card by its uses.
    std::map<QString, qint64> tenderedBy, paidBy;
    if (!tendered.cash.isZero()) tenderedBy[QString::fromUtf8("现金")] += tendered.cash.cents();
    for (int slot = 0; slot < Tender::SlotCount; ++slot)
        if (!tendered.amounts[slot].isZero())
            tenderedBy[slot == Tender::OnAccount ? QString::fromUtf8("挂账") : tendered.slotNames[slot].trimmed()] +=
                tendered.amounts[slot].cents();
    // A re-settle of a bill handed over keeps its rows and writes what it changed beside them: a
    // method may add up to nothing.
    qint64 paidCents = 0;
    int uses = 0;
    q = fdm.Run(QStringLiteral("SELECT fkmc, fkje, fkcode FROM Fkmx WHERE fkZdh = ?"), {bill});
    while (q.next()) {
        if (trimmed(q.value(2)) == u"ck") {
            uses += int(Money::fromVariant(q.value(1)).cents() / 100);
            continue;
        }
        paidCents += centsOf(q.value(1));
        paidBy[trimmed(q.value(0))] += centsOf(q.value(1));
    }
    std::erase_if(paidBy, [](const auto& paid) { return paid.second == 0; });
    const bool cash = paidBy.count(QString::fromUtf8("现金")) != 0;
    if (uses != model.countUses) wrong << QStringLiteral("%1 count card uses where the group's rows make %2").arg(uses).arg(model.countUses);
    const auto byMethod = [](const std::map<QString, qint64>& sums) {
        QStringList texts;
        for (const auto& [method, cents] : sums) texts << method + u' ' + Money::fromCents(cents).toString();
        return texts.join(QStringLiteral(", "));
    };
    if (paidBy != tenderedBy)
        wrong << QStringLiteral("paid by method [%1] where it was tendered [%2]").arg(byMethod(paidBy), byMethod(tenderedBy));
    // What the guest owes is the model's: less paid is short, more is change, given from cash only.
    const qint64 owed = model.due.cents() - model.deposit.cents();
    if (paidCents < owed || (paidCents > owed && cash))
        wrong << QStringLiteral("paid %1 for a balance of %2: short, or over with a cash row")
                     .arg(Money::fromCents(paidCents).toString(), Money::fromCents(owed).toString());
    wrong << checkCommissions(fdm, bill);
    if (wrong.isEmpty()) return {};
    return {QStringLiteral("broken: a settled bill holds what its group's rows make (%1%2)\n    %3\n    lines %4\n    deposits %5")
                .arg(bill, model.pricedBy.isEmpty() ? QString() : u' ' + model.pricedBy.trimmed(),
                     wrong.join(QStringLiteral("\n    ")), model.lines.join(u','), model.deposits.join(u','))};
}

// Every line of the bill earns the staff it names (a technician's number, a waiter's; a number of
// one character earns nothing, nor one of nobody) a row by the item's rule for that role: a share
// in percent of its quantity times its charged price, rounded to the cent once, or a fixed amount a
// line, carrying the sign of its quantity, so that a refund takes back what its line earned.
QStringList BusyNight::checkCommissions(TFdm& fdm, const QString& bill)
{
    QSet<QString> staff;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT yggh FROM ygzl"));
    while (q.next()) staff.insert(trimmed(q.value(0)));
    struct Rule {
        QString mode;
        qint64 rate = 0;  // thousandths of a percent or of a yuan
    };
    QHash<QString, std::pair<Rule, Rule>> rules;  // item -> technician's, waiter's
    q = fdm.Run(QStringLiteral("SELECT Xmbm, jstcfs, jstc, fwtcfs, fwtc FROM Xfxm"));
    while (q.next())
        rules.insert(trimmed(q.value(0)), {{trimmed(q.value(1)), thousandthsOf(q.value(2))}, {trimmed(q.value(3)), thousandthsOf(q.value(4))}});
    const auto earned = [](const Rule& rule, qint64 quantity, qint64 price) -> qint64 {
        if (rule.mode == u"%") return toCent(__int128(quantity) * price * rule.rate, 100000000);
        if (rule.mode == QString::fromUtf8("元")) return toCent(rule.rate, 10) * (quantity < 0 ? -1 : 1);
        return 0;
    };
    const auto row = [](const QString& kind, const QString& number, const QString& item, qint64 quantity, qint64 price,
                        qint64 commission) {
        return QStringLiteral("%1 %2 %3 %4 x %5: %6")
            .arg(kind, number, item, Quantity::fromThousandths(quantity).toString(), Money::fromCents(price).toString(),
                 Money::fromCents(commission).toString());
    };
    QStringList expected;
    q = fdm.Run(QStringLiteral("SELECT xmbm, xssl, dqdj, jsgh, fwygh FROM lbxf WHERE JZdh = ?"), {bill});
    while (q.next()) {
        const QString item = trimmed(q.value(0));
        const qint64 quantity = thousandthsOf(q.value(1)), price = centsOf(q.value(2));
        const auto& [technician, waiter] = rules.value(item);
        const std::pair<QString, const Rule*> roles[] = {{QString::fromUtf8("技师"), &technician}, {QString::fromUtf8("服务"), &waiter}};
        for (int role = 0; role < 2; ++role) {
            const QString number = trimmed(q.value(3 + role));
            if (number.size() > 1 && staff.contains(number))
                expected << row(roles[role].first, number, item, quantity, price, earned(*roles[role].second, quantity, price));
        }
    }
    QStringList written;
    q = fdm.Run(QStringLiteral("SELECT tczl, tcgh, tcxmbm, tcxmsl, tcxmdj, tcje FROM Ygtcmx WHERE tczdh = ?"), {bill});
    while (q.next())
        written << row(trimmed(q.value(0)), trimmed(q.value(1)), trimmed(q.value(2)), thousandthsOf(q.value(3)),
                       centsOf(q.value(4)), centsOf(q.value(5)));
    expected.sort();
    written.sort();
    if (written == expected) return {};
    return {QStringLiteral("commissions [%1] where its lines earn [%2]").arg(written.join(QStringLiteral("; ")), expected.join(QStringLiteral("; ")))};
}
