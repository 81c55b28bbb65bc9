/*
 * Turns timed charges into consumption lines, priced from a list held in memory and keyed from
 * blocks of line ids. ChargeLineOf builds a line without inserting it, BookChargeLine inserts it,
 * and RewriteChargeLine updates an existing line under the same price rules. Drawn keys belong to
 * the running transaction, so Settle has to run before its commit and Forget after a rollback.
 */
#include "ChargeLine.h"
#include "booking/ConsumptionLine.h"
#include "booking/LineId.h"
#include "data/Fdm.h"
#include "data/ShiftCodes.h"
#include <algorithm>

ChargeItems ChargeItems::Read(TFdm& fdm)
{
    ChargeItems list;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT x.xmlb, c.kindname, x.Xmbm, x.xmmc, x.Xmjp, x.xmxsj, x.Xmdw "
                                         "FROM Xfxm x JOIN xmlb c ON c.kinid = x.xmlb"));
    while (q.next()) {
        ChargeItem item;
        item.category = q.value(0).toString();
        item.categoryName = q.value(1).toString();
        item.code = q.value(2).toString();
        item.name = q.value(3).toString();
        item.shortName = q.value(4).toString();
        item.listPrice = Money::fromVariant(q.value(5));
        item.unit = q.value(6).toString();
        // Should two rows carry the same code, the one read later replaces the earlier.
        list.m_items.insert(item.code, item);
    }
    return list;
}

// The pointer leads into the list itself, so it holds only while the list lives unchanged.
const ChargeItem* ChargeItems::Find(const QString& code) const
{
    const auto found = m_items.constFind(code);
    return found == m_items.constEnd() ? nullptr : &*found;
}

QString LineKeys::Next()
{
    if (m_used == m_drawn.size()) {
        // At least one key is drawn even if Expect was given 0, because the caller takes one at
        // once.
        m_drawn = DrawLineIds(m_fdm, std::max(1, m_expected));
        m_used = 0;
    }
    return m_drawn[m_used++];
}

// With 10 keys drawn and 7 used, the series is kept up to the seventh and the last three go back.
// A fully used block needs no write.
void LineKeys::Settle()
{
    // A block is drawn for a key that is used at once, so a block drawn has a key used.
    if (m_used < m_drawn.size()) KeepLineIdsUpTo(m_fdm, m_drawn[m_used - 1]);
    Forget();
}

void LineKeys::Forget()
{
    m_drawn.clear();
    m_used = 0;
}
std::optional<ConsumptionLine> ChargeLineOf(TFdm& fdm, const ChargeItems& items, const TimedCharge& charge,
                                            LineKeys& keys)
{
    const ChargeItem* item = items.Find(charge.item.trimmed());
    if (!item) return std::nullopt;
    // The guard looks at the list price even when the charge brings its own fee.
    if (charge.priceGuard && item->listPrice <= Money()) return std::nullopt;
    const Money price = charge.fee ? *charge.fee : item->listPrice;

    ConsumptionLine line;
    line.lbbm = item->category;
    line.lbmc = item->categoryName;
    line.xmbm = item->code;
    line.xmmc = item->name;
    line.jp = item->shortName;
    line.xsdw = item->unit;

    // Taken only after the checks above, so a refused charge uses up no key.
    line.Pkid = keys.Next();
    line.fth = charge.tag;
    line.xsdj = price;
    line.dzbl = QStringLiteral("1");
    line.dqdj = price;
    line.xssl = charge.quantity;
    // A given amount wins over the product; without one, a price of 30 and quantity 2 give 60.
    line.xfje = charge.amount ? *charge.amount : price * charge.quantity;
    line.Users = QStringLiteral("系统");
    line.xfsj = charge.bookingTime.isValid() ? charge.bookingTime : fdm.ServerNow();
    line.xfhb = charge.mainTag;
    line.jbbc = OpenShiftCode;
    line.Time_fee = charge.origin;
    line.Time_fs = charge.schemeText;
    line.Time_md = 0;
    line.xmzs = false;
    // Qt binds a null QString as SQL NULL, so lines without a room get empty text instead.
    line.Bfbh = charge.room.isNull() ? QStringLiteral("") : charge.room;
    line.Time_mode = charge.mode;
    if (charge.markNotTransferred) line.zdsp = OpenShiftCode;
    line.xfkFjf = charge.locked;
    return line;
}

bool BookChargeLine(TFdm& fdm, const ChargeItems& items, const TimedCharge& charge, LineKeys& keys)
{
    const std::optional<ConsumptionLine> line = ChargeLineOf(fdm, items, charge, keys);
    if (line) InsertConsumptionLine(fdm, *line);
    return line.has_value();
}

bool HasRefunds(TFdm& fdm, const QString& pkid)
{
    // The refund keys sort between the line's key + "T" and + "U".
    const QString key = pkid.trimmed();
    // For key A1 the range takes in A1T01 but not A1U. Scalar's value is valid only if one of the
    // two tables has such a row.
    return fdm.Scalar(QStringLiteral("SELECT 1 FROM TLbxf WHERE Pkid >= ? AND Pkid < ? "
                                     "UNION ALL SELECT 1 FROM lbxf WHERE Pkid >= ? AND Pkid < ?"),
                      {key + u'T', key + u'U', key + u'T', key + u'U'})
        .isValid();
}

bool RewriteChargeLine(TFdm& fdm, const ChargeItems& items, const QString& pkid, const TimedCharge& charge)
{
    const ChargeItem* item = items.Find(charge.item.trimmed());
    if (!item) return false;
    if (charge.priceGuard && item->listPrice <= Money()) return false;
    const Money price = charge.fee ? *charge.fee : item->listPrice;
    const Money amount = charge.amount ? *charge.amount : price * charge.quantity;
    // The tag, room, mode and origin are not touched, so the charge must be for the same room and
    // mode as the line.
    fdm.RunKept(QStringLiteral("UPDATE TLbxf SET lbbm = ?, lbmc = ?, xmbm = ?, xmmc = ?, jp = ?, xsdj = ?, dqdj = ?, "
                               "xsdw = ?, xssl = ?, xfje = ?, xfsj = ?, xfhb = ?, Time_fs = ? WHERE Pkid = ?"),
                {item->category, item->categoryName, item->code, item->name, item->shortName, price.toVariant(),
                 price.toVariant(), item->unit, charge.quantity.toVariant(), amount.toVariant(),
                 charge.bookingTime.isValid() ? charge.bookingTime : fdm.ServerNow(), charge.mainTag, charge.schemeText,
                 pkid})
        .finish();
    // True says the item passed the checks, not that a row changed: a pkid without a line gives
    // true as well.
    return true;
}
