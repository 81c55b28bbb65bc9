#include "CheckoutBill.h"
#include "BillPricing.h"
#include "data/WallTime.h"
#include "data/Fdm.h"
#include "schema/Tables.h"
#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace {
// Sums in cents x thousandths (price x quantity), rounded once at the end.
using Exact = __int128;
// A sum beyond what a money column holds stays beyond it, where the settle refuses it.
Money rounded(Exact milliCents) { return Money::fromCents(decimal::roundDiv(milliCents, 1000)); }
Exact times(Money price, const std::optional<Quantity>& quantity)
{
    return Exact(price.cents()) * quantity.value_or(Quantity()).thousandths();
}

using ItemInfo = BillItemInfo;

// By tag, time and line number: ordered here, where it costs far less than on the server. The
// lines are large, so their positions are sorted and the lines then moved into place along the
// permutation's cycles, without a second list.
void sortInBillOrder(QList<ConsumptionLine>& lines)
{
    std::vector<qsizetype> order(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
        const ConsumptionLine& a = lines.at(i);
        const ConsumptionLine& b = lines.at(j);
        return std::tie(a.fth, a.xfsj, a.Pkid) < std::tie(b.fth, b.xfsj, b.Pkid);
    });
    // order[k] is the line that belongs at k.
    for (qsizetype start = 0; start < qsizetype(order.size()); ++start) {
        if (order[start] == start) continue;
        ConsumptionLine held = std::move(lines[start]);
        qsizetype k = start;
        while (order[k] != start) {
            const qsizetype from = order[k];
            lines[k] = std::move(lines[from]);
            order[k] = k;
            k = from;
        }
        lines[k] = std::move(held);
        order[k] = k;
    }
}


// What the bill reads, in one statement: one round trip, and every part read at one moment.
// Column 20 tells a row's part. Part 0, a line: only what the window shows and the pricing and
// figures use (the scratch table keeps every column); the booking time is only shown, so it is
// read as wall time without the zone lookup. Part 1, what the figures need of the lines' items:
// one row an item, its code in column 3, its category in column 4 and whether it is
// count-billed in column 14 (joined to every line instead, the server would look each line's
// item up again). Part 2, every tag of the group: its number in 14, code in 3, issue time in
// 13, remark in 4, note in 7, area in 9. Part 3, the group's open deposits: id in 3, amount in
// 5. Part 4, the count card's daily limit in 15. Part 5, the scheme's entries: number in 14,
// item in 3, kind in 7, ratio in 6, member price in 8. Each part's values sit in columns of
// their own type.
enum BillPart { LinePart, ItemPart, TagPart, DepositPart, CountCardLimitPart, EntryPart };
constexpr int PartColumn = 20;

const QString& billSql(TFdm& fdm)
{
    return fdm.Dialect().builtOnce([](const SqlDialect& d) {
        return QStringLiteral(
                   "SELECT Pkid, fth, sjdh, xmbm, xmmc, xsdj, dzbl, dzzt, dqdj, xsdw, xssl, "
                   "xfje, Users, %1 AS xfsj_text, xfjb, xfdz, jsgh, xmzs, fwygh, zdsp, 0 AS part "
                   "FROM TLbxf WHERE xfhb = ? "
                   "UNION ALL SELECT NULL, NULL, NULL, x.Xmbm, c.kindname, NULL, NULL, NULL, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, x.xmjc, 0, NULL, 0, NULL, NULL, 1 FROM Xfxm x "
                   "LEFT JOIN xmlb c ON c.kinid = x.xmlb WHERE x.Xmbm IN (SELECT xmbm FROM TLbxf WHERE xfhb = ?) "
                   "UNION ALL SELECT NULL, NULL, NULL, Deskcode, Remark, NULL, NULL, sptip, NULL, DeskDepart, NULL, "
                   "NULL, NULL, %2, Deskid, 0, NULL, 0, NULL, NULL, 2 FROM Sph WHERE Deskzsp = ? "
                   "UNION ALL SELECT NULL, NULL, NULL, Yfk_id, NULL, Yfk_je, NULL, NULL, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, 0, 0, NULL, 0, NULL, NULL, 3 FROM BFYfk WHERE Yfk_Zdh = '*' "
                   "AND Yfk_Sph IN (SELECT Deskcode FROM Sph WHERE Deskzsp = ?) "
                   "UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                   "NULL, NULL, NULL, 0, Intvalue, NULL, 0, NULL, NULL, 4 FROM xtcs WHERE code = ? AND Intvalue > 0 "
                   "UNION ALL SELECT NULL, NULL, NULL, xmcode, NULL, NULL, xmbl, xmdzzt, xmhyj, NULL, NULL, "
                   "NULL, NULL, NULL, zkmxcode, 0, NULL, 0, NULL, NULL, 5 FROM zkmx WHERE zklbbm = ?")
            .arg(d.dateTimeAsText(QStringLiteral("xfsj")), d.dateTimeAsText(QStringLiteral("Deskstart")));
    });
}

void sortByCode(QList<BilledTag>& tags)
{
    // Ordered here, not by the server, whose collation may not be the program's.
    std::sort(tags.begin(), tags.end(), [](const BilledTag& a, const BilledTag& b) { return a.code < b.code; });
}

void sortById(QList<BilledDeposit>& deposits)
{
    std::sort(deposits.begin(), deposits.end(), [](const BilledDeposit& a, const BilledDeposit& b) { return a.id < b.id; });
}

// What the bill's figures and pricing take besides the lines.
struct BillContext {
    int countCardLimit = 0;  // below which the count card pays, 0 when it never does
    QHash<QString, DiscountEntry> entries;
    QHash<QString, ItemInfo> items;
};

// Reads the bill: its lines in bill order; every tag of the group as billed, and those of the
// checkout's area as listed (in the order they were issued); the open deposits counted; the
// scheme's entries; what the figures need of the items.
BillContext readBill(TFdm& fdm, const BillRequest& r, CheckoutBill& bill)
{
    const QString scheme = r.schemeCode.trimmed();
    const QString& group = r.groupMainTag;
    QSqlQuery& q = fdm.RunKept(billSql(fdm), {group, group, group, group, QStringLiteral("USEYZK"), scheme});
    const auto text = [&](int at) {
        const QVariant v = q.value(at);
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    const auto money = [&](int at) -> std::optional<Money> {
        const QVariant v = q.value(at);
        if (v.isNull()) return std::nullopt;
        return Money::fromVariant(v);
    };
    const auto flag = [&](int at) { return q.value(at).toInt() != 0; };
    BillContext context;
    QList<std::pair<qint64, BillTag>> listed;
    std::vector<NumberedEntry> entries;
    QList<ConsumptionLine>& lines = bill.lines;
    if (q.size() > 0) lines.reserve(q.size());
    while (q.next()) {
        switch (q.value(PartColumn).toInt()) {
        case LinePart: {
            ConsumptionLine& l = lines.emplace_back();
            l.Pkid = text(0);
            l.fth = text(1);
            l.sjdh = text(2);
            l.xmbm = text(3);
            l.xmmc = text(4);
            l.xsdj = money(5);
            l.dzbl = text(6);
            l.dzzt = text(7);
            l.dqdj = money(8);
            l.xsdw = text(9);
            if (const QVariant quantity = q.value(10); !quantity.isNull()) l.xssl = Quantity::fromVariant(quantity);
            l.xfje = money(11);
            l.Users = text(12);
            l.xfsj = wallTimeFromSql(q.value(13));
            l.xfjb = flag(14);
            l.xfdz = flag(15);
            l.jsgh = text(16);
            l.xmzs = flag(17);
            l.fwygh = text(18);
            l.zdsp = text(19);
            break;
        }
        // An item that is gone has no row: its lines count as an item without category nor
        // count billing.
        case ItemPart:
            context.items.insert(text(3), {q.value(14).toInt() == 1, text(4)});
            break;
        case TagPart: {
            const QString code = text(3);
            const QDateTime start = wallTimeFromSql(q.value(13));
            bill.billedTags.append({code, start});
            if (q.value(9).toString() != r.areaCode) break;
            listed.append({q.value(14).toLongLong(), {code, start, text(4), text(7)}});
            break;
        }
        case DepositPart:
            bill.billedDeposits.append({text(3), Money::fromVariant(q.value(5))});
            break;
        case CountCardLimitPart:
            context.countCardLimit = q.value(15).toInt();
            break;
        case EntryPart:
            if (scheme.isEmpty()) break;
            entries.push_back({q.value(14).toLongLong(), text(3), DiscountEntryOf(q.value(7), q.value(6), q.value(8))});
            break;
        }
    }
    q.finish();
    sortInBillOrder(lines);
    sortByCode(bill.billedTags);
    sortById(bill.billedDeposits);
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [issued, tag] : listed) {
        bill.tagCodes += u'|' + tag.code + u'|';
        if (!tag.note.isEmpty()) bill.notes << tag.code + QStringLiteral("提示:") + tag.note;
        bill.tags << tag;
    }
    context.entries = FirstEntryOfEachItem(std::move(entries));
    return context;
}

// limit: the count card's daily limit, 0 when it never pays.
void applyCountCard(const BillRequest& r, int limit, const QHash<QString, ItemInfo>& items, CheckoutBill& bill)
{
    if (r.memberId.trimmed().isEmpty() || r.cardUsesLeft < 1) return;  // 0 uses, 0 amount
    if (limit <= 0 || r.cardUsesToday >= limit) {
        bill.countCardUses = r.previousCountCardUses;
        bill.countCardAmount = r.previousCountCardAmount;
        return;
    }
    ChargeCountCard(items, r.cardUsesLeft, bill);
}

}  // namespace

void ChargeCountCard(const QHash<QString, BillItemInfo>& items, int usesLeft, CheckoutBill& bill)
{
    qint64 quantity = 0;
    Exact amount = 0;
    for (const ConsumptionLine& line : bill.lines) {
        // A gift is free already: paid by the card too, it would come off the amount due twice.
        if (line.xmzs || !items.value(line.xmbm).countBilled) continue;
        quantity += line.xssl.value_or(Quantity()).thousandths();
        amount += times(line.dqdj.value_or(Money()), line.xssl);
    }
    const int uses = int(decimal::roundDiv(quantity, 1000));
    // Refunded down to less than a use, the lines leave the card nothing to pay.
    if (uses >= 1 && usesLeft < uses) {
        bill.countCardShort = true;
        return;
    }
    bill.countCardUses = uses < 1 ? 0 : uses;
    bill.countCardAmount = uses < 1 ? Money() : rounded(amount);
}

void ComputeBillFigures(const QHash<QString, BillItemInfo>& items, CheckoutBill& bill)
{
    // A line's list value is rounded to the cent once, as its charged amount is; the sums
    // of cents are then exact and the discount is what lies between them.
    Exact listed = 0, gifts = 0, charged = 0;
    struct Sum { qint64 quantity = 0; Exact discount = 0, amount = 0; };
    std::map<QString, Sum> byCategory;
    for (const ConsumptionLine& line : bill.lines) {
        const Exact list = Exact(rounded(times(line.xsdj.value_or(Money()), line.xssl)).cents()) * 1000;
        const Money amount = line.xfje.value_or(Money());
        listed += list;
        if (line.xmzs)
            gifts += list;
        else
            charged += Exact(amount.cents()) * 1000;
        const QString category = items.value(line.xmbm).category;
        if (category.isEmpty()) continue;
        Sum& s = byCategory[category];
        const Money price = line.dqdj.value_or(Money());
        s.quantity += line.xssl.value_or(Quantity()).thousandths();
        s.discount += times(line.xsdj.value_or(Money()) - price, line.xssl);
        s.amount += times(price, line.xssl);
    }
    bill.total = rounded(listed);
    bill.gifts = rounded(gifts);
    bill.receivable = rounded(charged);
    bill.discount = bill.total - bill.gifts - bill.receivable;
    for (const auto& [name, s] : byCategory)
        bill.categories.append({name, Quantity::fromThousandths(s.quantity), rounded(s.discount), rounded(s.amount)});
}

void RoundReceivable(const DueRounding& rounding, CheckoutBill& bill)
{
    const Money due = bill.receivable - bill.countCardAmount;
    bill.receivable = rounding.apply(due);
    bill.discount += due - bill.receivable;
}

namespace {
// Prices the lines by the scheme's entries; gives the lines whose priced values differ from
// those booked. A gift keeps its price of nothing: priced, its settled line would carry an
// amount nobody paid while the bill counts it as a gift.
QList<RepricedLine> priceLines(const QHash<QString, DiscountEntry>& entries, QList<ConsumptionLine>& lines)
{
    QList<RepricedLine> changed;
    if (entries.isEmpty()) return changed;
    changed.reserve(lines.size());
    const auto priced = [](const ConsumptionLine& l) { return RepricedLine{l.Pkid, l.dzzt, l.dzbl, l.dqdj, l.xfje}; };
    for (ConsumptionLine& line : lines) {
        if (line.xmzs) continue;
        const auto entry = entries.constFind(line.xmbm);
        if (entry == entries.cend()) continue;
        const RepricedLine booked = priced(line);
        PriceLine(line, *entry);
        if (RepricedLine now = priced(line); now != booked) changed << std::move(now);
    }
    return changed;
}

}  // namespace

CheckoutBill BuildBill(TFdm& fdm, const BillRequest& request)
{
    BillRequest r = request;
    r.groupMainTag = r.groupMainTag.trimmed();
    CheckoutBill bill;
    const BillContext context = readBill(fdm, r, bill);
    Exact deposits = 0;
    for (const BilledDeposit& d : bill.billedDeposits) deposits += d.amount.cents();
    bill.deposit = rounded(deposits * 1000);
    bill.billed.reserve(bill.lines.size());
    for (const ConsumptionLine& line : bill.lines) bill.billed.append({line.Pkid, line.xssl, line.xfje});
    std::sort(bill.billed.begin(), bill.billed.end(), [](const BilledLine& a, const BilledLine& b) { return a.pkid < b.pkid; });
    bill.repriced = priceLines(context.entries, bill.lines);
    ComputeBillFigures(context.items, bill);
    applyCountCard(r, context.countCardLimit, context.items, bill);
    // Rounded before the deposit comes off; the balance may be negative.
    RoundReceivable(r.rounding, bill);
    bill.balance = bill.receivable - bill.deposit;
    return bill;
}

namespace {
// The operator's scratch table is a temporary table of this connection: when it already has the
// line layout (the last bill built it), emptying it is much cheaper than dropping and creating it.
// Other windows make other layouts under the same name; the connection knows which one stands.
void emptyScratch(TFdm& fdm, const QString& scratch)
{
    if (fdm.HasTemporaryTable(scratch, ScratchLineColumns(fdm.Dialect())))
        fdm.Run(fdm.Dialect().emptyTemporaryTable(scratch));
    else
        CreateScratchLineTable(fdm, scratch);
}

}  // namespace

namespace {
// The columns a scheme reprices, after the line's key.
const QStringList RepricedColumns{QStringLiteral("dzzt"), QStringLiteral("dzbl"), QStringLiteral("dqdj"),
                                  QStringLiteral("xfje")};
const QString RepricedTable = QStringLiteral("RepricedLines");
constexpr qsizetype RepricedPerStatement = 64;

// The repriced lines' new values, keyed by line, in a temporary table of the connection, made
// once a connection: the copy finds each line's values in one look. Written a fixed number of
// lines per statement, kept prepared; a short list is filled with rows of no line, which are left out.
void writeRepriced(TFdm& fdm, const QList<RepricedLine>& repriced)
{
    const SqlDialect& d = fdm.Dialect();
    const QString& definitions = fdm.Dialect().builtOnce([](const SqlDialect& dialect) {
        QStringList columns;
        for (const ColumnDef& c : ConsumptionLineTable().columns)
            if (c.name == u"Pkid" || RepricedColumns.contains(c.name)) columns << columnDefinitionSql(dialect, c);
        return columns.join(QStringLiteral(", ")) + QStringLiteral(", PRIMARY KEY (Pkid)");
    });
    fdm.KeepTemporaryTable(RepricedTable, definitions);
    fdm.Run(d.emptyTemporaryTable(RepricedTable));
    const QString& insert = fdm.Dialect().builtOnce([](const SqlDialect& dialect) {
        return QStringLiteral("INSERT INTO %1 (Pkid, dzzt, dzbl, dqdj, xfje) SELECT v.column1, v.column2, "
                              "CAST(v.column3 AS %2), CAST(v.column4 AS %3), CAST(v.column5 AS %3) FROM (VALUES %4) AS v "
                              "WHERE v.column1 IS NOT NULL")
            .arg(dialect.temporaryTable(RepricedTable), dialect.ratio(), dialect.money(),
                 QStringList(RepricedPerStatement, QStringLiteral("(?, ?, ?, ?, ?)")).join(u','));
    });
    const auto money = [](const std::optional<Money>& m) { return m ? m->toVariant() : QVariant(); };
    for (qsizetype from = 0; from < repriced.size(); from += RepricedPerStatement) {
        SqlParams params;
        params.reserve(RepricedPerStatement * 5);
        for (qsizetype i = from; i < from + RepricedPerStatement; ++i) {
            if (i >= repriced.size()) {
                params << QVariant() << QVariant() << QVariant() << QVariant() << QVariant();
                continue;
            }
            const RepricedLine& line = repriced.at(i);
            params << line.pkid << line.dzzt << line.dzbl << money(line.dqdj) << money(line.xfje);
        }
        fdm.RunKept(insert, params).finish();
    }
}
}  // namespace

// The scratch table takes the group's lines in one statement, each repriced line with the values
// the bill gave it, so that a bill costs a few round trips to the server whatever its lines.
void WriteBillScratch(TFdm& fdm, const QString& scratch, const QString& group, const CheckoutBill& bill)
{
    const QList<RepricedLine>& repriced = bill.repriced;
    emptyScratch(fdm, scratch);
    if (repriced.isEmpty()) {
        fdm.RunKept(copyRowsSql(ConsumptionLineTable(), scratch, QStringLiteral("TLbxf"), QStringLiteral("xfhb = ?")),
                    {group})
            .finish();
        return;
    }
    writeRepriced(fdm, repriced);
    QHash<QString, ColumnSetting> newValues;
    for (const QString& column : RepricedColumns)
        newValues.insert(column, {QStringLiteral("CASE WHEN r.Pkid IS NULL THEN t.%1 ELSE r.%1 END").arg(column), {}});
    const CopySource lines{QStringLiteral("TLbxf t LEFT JOIN %1 r ON r.Pkid = t.Pkid")
                               .arg(fdm.Dialect().temporaryTable(RepricedTable)),
                           QStringLiteral("t"), QStringLiteral("t.xfhb = ?"), {group}};
    const RowsCopy copy = copyRowsSettingSql(ConsumptionLineTable(), scratch, lines, newValues);
    fdm.RunKept(copy.sql, copy.params).finish();
}

bool WriteBillScratchIfCurrent(TFdm& fdm, const QString& scratch, const QString& group, const CheckoutBill& bill)
{
    bool current = false;
    const TxResult tx = fdm.Transaction([&] {
        current = ReadBilledLines(fdm, group) == bill.billed;
        if (current) WriteBillScratch(fdm, scratch, group, bill);
    });
    if (!tx.ok) throw DbError(tx.message, tx.error);
    return current;
}

QList<BilledLine> ReadBilledLines(TFdm& fdm, const QString& groupMainTag)
{
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Pkid, xssl, xfje FROM TLbxf WHERE xfhb = ?"), {groupMainTag.trimmed()});
    QList<BilledLine> lines;
    while (q.next()) {
        BilledLine line{q.value(0).toString().trimmed(), std::nullopt, std::nullopt};
        if (!q.value(1).isNull()) line.quantity = Quantity::fromVariant(q.value(1));
        if (!q.value(2).isNull()) line.amount = Money::fromVariant(q.value(2));
        lines << line;
    }
    q.finish();
    std::sort(lines.begin(), lines.end(), [](const BilledLine& a, const BilledLine& b) { return a.pkid < b.pkid; });
    return lines;
}

QList<BilledDeposit> ReadBilledDeposits(TFdm& fdm, const QString& groupMainTag)
{
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Yfk_id, Yfk_je FROM BFYfk WHERE Yfk_Zdh = ? AND Yfk_Sph IN "
                                         "(SELECT Deskcode FROM Sph WHERE Deskzsp = ?)"),
                          {QStringLiteral("*"), groupMainTag.trimmed()});
    QList<BilledDeposit> deposits;
    while (q.next()) deposits.append({q.value(0).toString().trimmed(), Money::fromVariant(q.value(1))});
    q.finish();
    sortById(deposits);
    return deposits;
}

QList<BilledTag> ReadBilledTags(TFdm& fdm, const QString& groupMainTag)
{
    QSqlQuery& q = fdm.RunKept(QStringLiteral("SELECT Deskcode, %1 FROM Sph WHERE Deskzsp = ?")
                                   .arg(fdm.Dialect().dateTimeAsText(QStringLiteral("Deskstart"))),
                               {groupMainTag.trimmed()});
    QList<BilledTag> tags;
    while (q.next()) tags.append({q.value(0).toString().trimmed(), wallTimeFromSql(q.value(1))});
    q.finish();
    sortByCode(tags);
    return tags;
}
