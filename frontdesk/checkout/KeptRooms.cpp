/*
 * Checks and books the rooms a guest keeps after checkout. KeptRoomSetting supplies the item code,
 * KeptRoomItem looks that item up, AddKeptRoom validates the typed room against it and extends the
 * caller's list, and KeptRoomChargeLine turns an entry of such a list into a bill line. Nothing
 * here writes to the database.
 */
#include "KeptRooms.h"
#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include <QSqlQuery>

KeptRoomSetting KeptRoomSetting::Read(TFdm& fdm)
{
    KeptRoomSetting s;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Bitvalue, Zmvalue FROM xtcs WHERE code = ?"), {QStringLiteral("JZLF")});
    // Without the row, keeping rooms stays disallowed and the item code empty, which
    // KeptRoomItem::Read answers as not found.
    if (q.next()) {
        s.allowed = q.value(0).toInt() == 1;
        s.itemCode = q.value(1).toString().trimmed();
    }
    return s;
}

KeptRoomItem KeptRoomItem::Read(TFdm& fdm, const QString& itemCode)
{
    KeptRoomItem item;
    if (itemCode.trimmed().isEmpty()) return item;
    // The LEFT JOIN keeps an item whose category has no row in xmlb; its category name is then
    // empty.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT x.Xmbm, x.xmmc, x.Xmjp, x.Xmdw, x.xmlb, c.kindname, x.xmxsj, x.xmjc FROM Xfxm x "
                                         "LEFT JOIN xmlb c ON c.kinid = x.xmlb WHERE x.Xmbm = ?"),
                          {itemCode.trimmed()});
    if (!q.next()) return item;
    item.found = true;
    item.code = q.value(0).toString().trimmed();
    item.name = q.value(1).toString().trimmed();
    item.pinyin = q.value(2).toString().trimmed();
    item.unit = q.value(3).toString().trimmed();
    item.categoryCode = q.value(4).toString().trimmed();
    item.categoryName = q.value(5).toString().trimmed();
    item.price = Money::fromVariant(q.value(6));
    item.countBilled = q.value(7).toInt() == 1;
    return item;
}

KeptRoomAnswer AddKeptRoom(TFdm& fdm, const QString& itemCode, const QStringList& listedTags, QList<KeptRoom>& kept,
                           const QString& roomText, const QString& chargeText, const QString& hoursText)
{
    // Every refusal made here leaves kept unchanged and asks for no rebuild; focus names the field
    // to correct.
    const auto refuse = [](QStringView text, KeptRoomAnswer::Field focus) {
        return KeptRoomAnswer{text.toString(), false, focus};
    };
    if (!KeptRoomItem::Read(fdm, itemCode).found) return refuse(NoKeptRoomItemText, KeptRoomAnswer::None);
    const QString room = roomText.trimmed();
    // The empty check comes first, so a blank room is refused without a query.
    const bool open = !room.isEmpty() &&
                      fdm.Scalar(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_bm = ? AND BF_Status = 1"), {room})
                              .toInt() > 0;
    if (!open) return refuse(KeptRoomNotOpenText, KeptRoomAnswer::Room);
    // A room and its tag share one code, so the room can be looked up directly among the listed
    // tags.
    if (!listedTags.contains(room)) return refuse(KeptRoomNotListedText, KeptRoomAnswer::Room);
    bool isNumber = false;
    const Money charge = Money::fromString(chargeText.trimmed(), &isNumber);
    // Zero is accepted for the charge and, below, for the hours; only negative or unreadable input
    // is refused.
    if (!isNumber || charge < Money()) return refuse(KeptRoomChargeInvalidText, KeptRoomAnswer::Charge);
    const Quantity hours = Quantity::fromString(hoursText.trimmed(), &isNumber);
    if (!isNumber || hours < Quantity()) return refuse(KeptRoomHoursInvalidText, KeptRoomAnswer::Hours);
    // A room already kept is not added again and its first charge and hours stand. Unlike the
    // refusals above, this answer asks for a rebuild along with its message.
    for (const KeptRoom& k : kept)
        if (k.room == room) return {KeptRoomTwiceText.toString(), true, KeptRoomAnswer::None};
    kept.append({room, charge, hours});
    return {QString(), true, KeptRoomAnswer::None};
}

ConsumptionLine KeptRoomChargeLine(const KeptRoomItem& item, const KeptRoom& kept, const QString& lineId,
                                   const QString& checkoutTag, const QString& group, const QString& operatorCode,
                                   const QDateTime& now)
{
    ConsumptionLine line = ConsumptionLine::Booked();
    line.Pkid = lineId;
    line.fth = checkoutTag;
    line.lbbm = item.categoryCode;
    line.lbmc = item.categoryName;
    line.xmbm = item.code;
    line.xmmc = item.name;
    line.jp = item.pinyin;
    // The typed charge is used, not item.price. With a quantity of 1, unit price and amount are
    // equal: a charge of 50 is booked as 1 at 50, total 50.
    line.xsdj = line.dqdj = line.xfje = kept.charge;
    line.xsdw = item.unit;
    line.xssl = Quantity::fromInt(1);
    line.Users = operatorCode;
    line.xfsj = now;
    line.xfhb = group;
    line.Time_fee = 1;
    line.Time_md = 0;
    // The kept room is recorded here, while fth carries the checkout tag. The hours bought are not
    // part of the line.
    line.Bfbh = kept.room;
    line.Time_mode = KeptRoomLineMode.toString();
    line.zdsp = QStringLiteral("*");
    return line;
}
