/*
 * Turns a billing scheme code into a RoomScheme and a chosen item into one consumption line. A
 * caller reads the scheme first, picks an item, hours and mode from it, then hands the result over
 * as a RoomChargeLine. The line id is drawn by the caller beforehand, and a false return tells it
 * that the id was not used.
 */
#include "RoomCharge.h"
#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include <QSqlQuery>

RoomScheme ReadRoomScheme(TFdm& fdm, const QString& code)
{
    RoomScheme s;
    s.code = code;
    if (code.isEmpty()) return s;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT FeeBZ, Jbbm, Mdbm, zj_bm, jbtime, Mdtime, zj_time, jbmd "
                                         "FROM Time_Fee WHERE Time_code = ?"),
                          {code});
    if (!q.next()) return s;
    s.found = true;
    // NULL stays apart from 0: when no stage box is ticked, opening a room charges a first period
    // for kind 0 but none for a missing kind, and toInt would turn NULL into 0.
    if (!q.value(0).isNull()) s.kind = q.value(0).toInt();
    s.basicItem = q.value(1).toString().trimmed();
    s.buyOutItem = q.value(2).toString().trimmed();
    s.middleItem = q.value(3).toString().trimmed();
    s.basicHours = q.value(4).toInt();
    s.buyOutHours = q.value(5).toInt();
    s.middleHours = q.value(6).toInt();
    s.stageBuyOut = q.value(7).toInt() != 0;
    return s;
}

bool BookRoomCharge(TFdm& fdm, const RoomChargeLine& c)
{
    if (c.item.isEmpty()) return false;
    // The inner join also drops an item whose category has no row in xmlb, so that item books
    // nothing either.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT x.xmlb, k.kindname, x.Xmbm, x.xmmc, x.Xmjp, x.xmxsj, x.Xmdw "
                                         "FROM Xfxm x JOIN xmlb k ON k.kinid = x.xmlb WHERE x.Xmbm = ?"),
                          {c.item});
    if (!q.next()) return false;
    ConsumptionLine line = ConsumptionLine::Booked();
    line.Pkid = c.lineId;
    line.fth = c.tag;
    line.lbbm = q.value(0).toString();
    line.lbmc = q.value(1).toString();
    line.xmbm = q.value(2).toString();
    line.xmmc = q.value(3).toString();
    line.jp = q.value(4).toString();
    // One price fills all three money columns because the quantity is 1: an item listed at 80
    // gives unit price 80 and amount 80.
    const Money price = Money::fromVariant(q.value(5));
    line.xsdj = price;
    line.dqdj = price;
    line.xfje = price;
    line.xsdw = q.value(6).toString();
    line.xssl = Quantity::fromString(QStringLiteral("1"));
    line.Users = c.users;
    line.xfsj = c.bookedAt;
    line.xfhb = c.mainTag;
    line.Time_fee = c.feeKind;
    line.Time_fs = c.scheme;
    line.Time_md = 0;
    line.Bfbh = c.room;
    line.Time_mode = c.mode;
    InsertConsumptionLine(fdm, line);
    return true;
}
