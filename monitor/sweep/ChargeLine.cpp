#include "ChargeLine.h"
#include "booking/ConsumptionLine.h"
#include "booking/LineId.h"
#include "data/Fdm.h"
#include "data/ShiftCodes.h"

bool BookChargeLine(TFdm& fdm, const TimedCharge& charge)
{
    QSqlQuery item = fdm.Run(QStringLiteral("SELECT x.xmlb, c.kindname, x.Xmbm, x.xmmc, x.Xmjp, x.xmxsj, x.Xmdw "
                                            "FROM Xfxm x JOIN xmlb c ON c.kinid = x.xmlb WHERE x.Xmbm = ?"),
                             {charge.item.trimmed()});
    if (!item.next()) return false;
    const Money listPrice = Money::fromVariant(item.value(5));
    if (charge.priceGuard && listPrice <= Money()) return false;
    const Money price = charge.fee ? *charge.fee : listPrice;

    ConsumptionLine line;
    line.lbbm = item.value(0).toString();
    line.lbmc = item.value(1).toString();
    line.xmbm = item.value(2).toString();
    line.xmmc = item.value(3).toString();
    line.jp = item.value(4).toString();
    line.xsdw = item.value(6).toString();
    item.finish();

    line.Pkid = DrawLineId(fdm);
    line.fth = charge.tag;
    line.xsdj = price;
    line.dzbl = QStringLiteral("1");
    line.dqdj = price;
    line.xssl = charge.quantity;
    line.xfje = charge.amount ? *charge.amount : price * charge.quantity;
    line.Users = QStringLiteral("系统");
    line.xfsj = charge.bookingTime.isValid() ? charge.bookingTime : fdm.ServerNow();
    line.xfhb = charge.mainTag;
    line.jbbc = OpenShiftCode;
    line.Time_fee = charge.origin;
    line.Time_fs = charge.schemeText;
    line.Time_md = 0;
    line.xmzs = false;
    line.Bfbh = charge.room.isNull() ? QStringLiteral("") : charge.room;
    line.Time_mode = charge.mode;
    if (charge.markNotTransferred) line.zdsp = OpenShiftCode;
    line.xfkFjf = charge.locked;
    InsertConsumptionLine(fdm, line);
    return true;
}
