#include "ItemBooking.h"
#include "booking/ConsumptionLine.h"
#include "booking/LineId.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "TagStates.h"

namespace {
// An optional text of the booking is stored as an empty text, never as NULL.
QString orEmpty(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
}  // namespace

std::optional<ConsumptionLine> CatalogueLine(TFdm& fdm, const QString& itemCode)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT x.xmmc, x.Xmjp, x.xmxsj, x.Xmdw, x.xmlb, c.kindname "
                                         "FROM Xfxm x JOIN xmlb c ON c.kinid = x.xmlb WHERE x.Xmbm = ?"),
                          {itemCode});
    if (!q.next()) return std::nullopt;
    ConsumptionLine line = ConsumptionLine::Booked();
    line.xmbm = itemCode;
    line.xmmc = q.value(0).toString();
    line.jp = q.value(1).toString();
    line.xsdj = line.dqdj = Money::fromVariant(q.value(2));
    line.xsdw = q.value(3).toString();
    line.lbbm = q.value(4).toString();
    line.lbmc = q.value(5).toString();
    return line;
}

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
            QSqlQuery q = fdm.Run(QStringLiteral("SELECT Deskzsp, Deskstatus, Deskusing FROM Sph WHERE Deskcode = ?"), {tag});
            if (q.next()) {
                // Only a tag in use or held takes lines: not a free one, nor a locked (lost) one,
                // nor one the back office stopped.
                const int status = q.value(1).toInt();
                const bool stopped = status == TagState::Held && q.value(2).toString().trimmed() == TagState::StoppedText;
                if ((status != TagState::InUse && status != TagState::Held) || stopped) {
                    refusal = TagFreeText.toString();
                    throw DbError(refusal);
                }
                mainTag = q.value(0).toString().trimmed();
            }
        }
        if (mainTag.isEmpty()) mainTag = tag;

        std::optional<ConsumptionLine> catalogued = CatalogueLine(fdm, itemCode);
        if (!catalogued) {
            refusal = ItemMissingText.toString();
            throw DbError(refusal);
        }
        ConsumptionLine& line = *catalogued;
        const Money price = booking.price ? *booking.price : *line.xsdj;

        line.Pkid = DrawLineId(fdm);
        line.fth = tag;
        line.sjdh = orEmpty(booking.voucher);
        line.xsdj = price;
        line.dqdj = price;
        line.xssl = booking.quantity;
        line.xfje = price * booking.quantity;
        // A line's amount is held to the cap of what a person types, as its price and quantity are.
        if (!line.xfje->withinEntryCap())
            throw DbError(AmountOutOfRangeText.toString(), QStringLiteral("line amount beyond the entry cap"));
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
        result.lineIds = {line.Pkid};
    });
    result.ok = tx.ok;
    result.message = tx.doneText();
    if (!tx.ok) {
        result.lineIds.clear();
        result.message = refusal.isEmpty() ? tx.failureText(BookingFailedText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}
