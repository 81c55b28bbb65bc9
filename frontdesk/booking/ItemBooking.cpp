#include "ItemBooking.h"
#include "booking/ConsumptionLine.h"
#include "booking/LineId.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"

namespace {
// An optional text of the booking is stored as an empty text, never as NULL.
QString orEmpty(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

struct CatalogueItem {
    QString name, pinyin, unit, category, categoryName;
    Money price;
};

std::optional<CatalogueItem> catalogueItem(TFdm& fdm, const QString& code)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT x.xmmc, x.Xmjp, x.xmxsj, x.Xmdw, x.xmlb, c.kindname "
                                         "FROM Xfxm x JOIN xmlb c ON c.kinid = x.xmlb WHERE x.Xmbm = ?"),
                          {code});
    if (!q.next()) return std::nullopt;
    return CatalogueItem{q.value(0).toString(), q.value(1).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString(), Money::fromVariant(q.value(2))};
}
}  // namespace

BookingResult BookItem(TFdm& fdm, const BookingContext& context, const ItemBooking& booking)
{
    const QString tag = booking.tag.trimmed();
    const QString itemCode = booking.item.trimmed();
    BookingResult result;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        QString mainTag;
        if (tag != TakeoutTag) {
            // Under the group's lock: a release of the group either sees this line or has
            // already freed the tag, which then takes no line.
            LockTagGroup(fdm, tag);
            QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskzsp, Deskstatus FROM Sph WHERE Deskcode = ?"), {tag});
            if (q.next()) {
                if (q.value(1).toInt() == 0) {
                    refusal = TagFreeText.toString();
                    throw DbError(refusal);
                }
                mainTag = q.value(0).toString().trimmed();
            }
        }
        if (mainTag.isEmpty()) mainTag = tag;

        const std::optional<CatalogueItem> item = catalogueItem(fdm, itemCode);
        if (!item) {
            refusal = ItemMissingText.toString();
            throw DbError(refusal);
        }
        const Money price = booking.price ? *booking.price : item->price;

        ConsumptionLine line = ConsumptionLine::Booked();
        line.Pkid = DrawLineId(fdm);
        line.fth = tag;
        line.sjdh = orEmpty(booking.voucher);
        line.lbbm = item->category;
        line.lbmc = item->categoryName;
        line.xmbm = itemCode;
        line.xmmc = item->name;
        line.jp = item->pinyin;
        line.xsdj = price;
        line.dqdj = price;
        line.xsdw = item->unit;
        line.xssl = booking.quantity;
        line.xfje = price * booking.quantity;
        line.Users = context.OperatorCode;
        line.xfsj = fdm.ServerNow();
        line.xfbz = orEmpty(booking.note);
        line.xfdz = booking.requested;
        line.xfjb = booking.overtime;
        line.fwygh = orEmpty(booking.serviceStaff);
        line.jsgh = orEmpty(booking.technician);
        line.xfhb = mainTag;
        line.Bfbh = orEmpty(booking.room);

        fdm.Run(QStringLiteral("UPDATE Xfxm SET xmUse = COALESCE(xmUse, 0) + 1 WHERE Xmbm = ?"), {itemCode});
        InsertConsumptionLine(fdm, line);
        if (context.StockKeeping)
            fdm.Run(QStringLiteral("UPDATE kcmx SET kcxmsl = kcxmsl - ? WHERE kcxmbm = ?"),
                    {booking.quantity.toVariant(), itemCode});
        result.lineIds << line.Pkid;
    });
    result.ok = tx.ok;
    if (!tx.ok) {
        result.lineIds.clear();
        result.message = refusal.isEmpty() ? BookingFailedText.toString() : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}
