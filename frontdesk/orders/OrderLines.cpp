/*
 * Carries out the operator's changes to open lines: step, delete, gift, edit and refund. Input
 * that can be judged without the database is refused at once; the rest runs as a callback of
 * ChangeLine, which supplies the locked line and turns a thrown LineRefusal into the result's
 * message. ReadRefundState guards the quantity already refunded, and ReturnStock keeps the stock
 * in step with each change of quantity.
 */
#include "OrderLines.h"
#include "OrderLineAccess.h"
#include "booking/ConsumptionLine.h"
#include "booking/LineId.h"
#include "booking/LineRefunds.h"
#include "data/Fdm.h"
#include "login/SystemLog.h"
#include <QSqlRecord>

namespace {
const QString SystemUser = QStringLiteral("系统");

void refuseSentOrSystem(const ConsumptionLine& line)
{
    // Called inside ChangeLine, which catches the refusal. Lines booked under the system user are
    // refused with the same words as sent ones.
    if (line.xfld || line.Users.trimmed() == SystemUser) throw LineRefusal(SentLineText.toString());
}

QString plainNumber(Quantity q)
{
    QString text = q.toString();
    // Zeros are cut only after a decimal point: "2.50" becomes "2.5" and "3.00" becomes "3", while
    // "10" keeps its zero.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

// The amount of a quantity of the line at its charged price and discount ratio.
Money lineAmount(const ConsumptionLine& line, Quantity quantity)
{
    // A missing price counts as 0 and an empty ratio as 1. Two at 30 with a ratio of 0.8 come to
    // 48.
    return (line.dqdj.value_or(Money()) * quantity).timesRatio(line.dzbl.isEmpty() ? QStringLiteral("1") : line.dzbl);
}

// A quantity step or an edit: logged with the quantity before and after.
void logQuantityChange(TFdm& fdm, const BookingContext& context, const ConsumptionLine& line, Quantity to)
{
    WriteSystemLog(fdm, context.OperatorCode,
                   QStringLiteral("增加消费窗口修改%1-%2手牌%3数量%4改为%5")
                       .arg(line.xmbm.trimmed(), line.xmmc.trimmed(), line.fth.trimmed(),
                            plainNumber(line.xssl.value_or(Quantity())), plainNumber(to)),
                   QStringLiteral("XG"));
}
}  // namespace

BookingResult StepLineQuantity(TFdm& fdm, const BookingContext& context, const QString& lineId, int step)
{
    return ChangeLine(fdm, lineId, OperationFailedText.toString(), [&](const ConsumptionLine& line) {
        refuseSentOrSystem(line);
        if (IsRefundLine(line)) throw LineRefusal(RefundLineFixedText.toString());
        const Quantity quantity = line.xssl.value_or(Quantity());
        // Returning without a write lets the transaction succeed, so the window gets an ok result
        // for an unchanged line.
        if (step < 0 && quantity <= Quantity::fromInt(1)) return;
        // Only the sign of step counts: -3 takes one off, and 0 or more adds one.
        const Quantity delta = Quantity::fromInt(step < 0 ? -1 : 1);
        // Quantities may be fractions: with 3 on the line and 2.5 refunded, a step down to 2 is
        // refused.
        if (step < 0 && quantity + delta < ReadRefundState(fdm, line).refunded)
            throw LineRefusal(BelowRefundedText.toString());
        const Money price = line.dqdj.value_or(Money());
        // The stored amount is moved by one price, not worked out anew: 60 for three at 20 becomes
        // 40 after a step down.
        fdm.Run(QStringLiteral("UPDATE TLbxf SET xssl = ?, xfje = ? WHERE Pkid = ?"),
                {(quantity + delta).toVariant(), (line.xfje.value_or(Money()) + (step < 0 ? -price : price)).toVariant(),
                 line.Pkid});
        // The sign turns round because ReturnStock adds: a step up passes -1 and takes one from
        // the stock.
        ReturnStock(fdm, context, line.xmbm, -delta);
        logQuantityChange(fdm, context, line, quantity + delta);
    });
}

BookingResult DeleteLine(TFdm& fdm, const BookingContext& context, const QString& lineId)
{
    return ChangeLine(fdm, lineId, OperationFailedText.toString(), [&](const ConsumptionLine& line) {
        refuseSentOrSystem(line);
        // Its refunds would stay, refunding what is no longer there.
        if (!IsRefundLine(line) && ReadRefundState(fdm, line).refunded > Quantity())
            throw LineRefusal(RefundedNoDeleteText.toString());
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid = ?"), {line.Pkid});
        // A refund line has a negative quantity, so deleting a refund of 2 passes -2 and takes
        // back out the stock that the refund had returned.
        ReturnStock(fdm, context, line.xmbm, line.xssl.value_or(Quantity()));
        WriteSystemLog(fdm, context.OperatorCode,
                       QStringLiteral("增加消费窗口删除%1-%2手牌%3").arg(line.xmbm.trimmed(), line.xmmc.trimmed(), line.fth.trimmed()),
                       QStringLiteral("SC"));
    });
}

namespace {
// What of the line may be given, or the refusal.
RefundState GiftableState(TFdm& fdm, const ConsumptionLine& line)
{
    // RefundKey puts a "T" in the key of a refund, and a line with such a key cannot be given.
    if (line.Pkid.trimmed().contains(u'T')) throw LineRefusal(RefundedNoGiftText.toString());
    if (line.xmzs) throw LineRefusal(AlreadyGivenText.toString());
    const RefundState state = ReadRefundState(fdm, line);
    // A line refunded in full has nothing left to give.
    if (state.rest <= Quantity()) throw LineRefusal(NothingToGiveText.toString());
    const QVariant giftable = fdm.Scalar(QStringLiteral("SELECT xmzs FROM Xfxm WHERE Xmbm = ?"), {line.xmbm.trimmed()});
    // An item that is not in the item table gives an invalid value, which reads as false, so it is
    // refused too.
    if (!giftable.toBool()) throw LineRefusal(line.xmmc.trimmed() + NotGiftableSuffix.toString());
    return state;
}
}  // namespace

BookingResult CheckGift(TFdm& fdm, const QString& lineId)
{
    // The callback only checks, but it still runs under the group lock, so the answer fits the
    // line as it stands at that moment.
    return ChangeLine(fdm, lineId, OperationFailedText.toString(),
                      [&](const ConsumptionLine& line) { GiftableState(fdm, line); });
}

BookingResult GiveLine(TFdm& fdm, const BookingContext&, const QString& lineId)
{
    return ChangeLine(fdm, lineId, OperationFailedText.toString(), [&](const ConsumptionLine& line) {
        // Decided again under this transaction's own lock; an earlier CheckGift holds no lock by
        // now.
        const RefundState state = GiftableState(fdm, line);
        const QString giftName = line.xmmc.trimmed() + QStringLiteral("(赠)");
        if (state.refunded.isZero()) {
            // Nothing was refunded, so the line itself becomes the gift and keeps its key and
            // quantity.
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xmmc = ?, xfje = ?, xmzs = ?, dqdj = ? WHERE Pkid = ?"),
                    {giftName, Money().toVariant(), true, Money().toVariant(), line.Pkid});
            return;
        }
        // Only what is still unrefunded is given: the line keeps the refunded part at its
        // price, so that it and its refunds still come to nothing, and the rest becomes a gift
        // line of its own.
        fdm.Run(QStringLiteral("UPDATE TLbxf SET xssl = ?, xfje = ? WHERE Pkid = ?"),
                {state.refunded.toVariant(), lineAmount(line, state.refunded).toVariant(), line.Pkid});
        // Copied from the line as read before the UPDATE, so tag, item, staff and other columns
        // not set below pass to the gift unchanged.
        ConsumptionLine gift = line;
        // The original line stays in the table, so the gift needs a key of its own.
        gift.Pkid = DrawLineId(fdm);
        gift.xmmc = giftName;
        gift.xssl = state.rest;
        gift.xfje = Money();
        gift.dqdj = Money();
        gift.xmzs = true;
        InsertConsumptionLine(fdm, gift);
    });
}

BookingResult EditLine(TFdm& fdm, const BookingContext& context, const LineEdit& edit, bool mayEditSent)
{
    bool ok = false;
    // The texts are judged before ChangeLine, so a typing error takes no lock and opens no
    // transaction.
    const Money price = Money::fromEntry(edit.priceText.trimmed(), &ok);
    if (!ok) return Refused(PriceNotNumberText.toString());
    const Quantity quantity = Quantity::fromEntry(edit.quantityText.trimmed(), &ok);
    if (!ok) return Refused(QuantityNotNumberText.toString());
    if (price < Money()) return Refused(PriceNotNumberText.toString());
    if (quantity <= Quantity()) return Refused(QuantityNotPositiveText.toString());
    if (!(price * quantity).withinEntryCap()) return Refused(AmountOutOfRangeText.toString());

    return ChangeLine(fdm, edit.lineId, EditFailedText.toString(), [&](const ConsumptionLine& line) {
        // Tested before the sent flag: mayEditSent does not open system lines.
        if (line.Users.trimmed() == SystemUser) throw LineRefusal(SystemLineText.toString());
        if (line.xfld && !mayEditSent) throw LineRefusal(SentLineNoRightText.toString());
        if (IsRefundLine(line)) throw LineRefusal(RefundLineFixedText.toString());
        // The refunds keep the quantity and price they were made at: the line may not fall
        // below them.
        const Quantity refunded = ReadRefundState(fdm, line).refunded;
        if (quantity < refunded) throw LineRefusal(BelowRefundedText.toString());
        // Refunds were booked at the old charged price; with another price on the line, the two
        // would no longer cancel out.
        if (refunded > Quantity() && price != line.dqdj.value_or(Money())) throw LineRefusal(RefundedPriceFixedText.toString());
        // Must run with the line as read, since the log takes the old quantity from it; an edit of
        // the price alone writes no quantity entry.
        if (quantity != line.xssl.value_or(Quantity())) logQuantityChange(fdm, context, line, quantity);
        QString sql = QStringLiteral("UPDATE TLbxf SET sjdh = ?, xsdj = ?, dqdj = ?, xssl = ?, xfje = ?, Users = ?, "
                                     "xfsj = ?, xfbz = ?, fwygh = ?");
        // A given line stays given: its list price may change, what it charges stays nothing.
        const Money charged = line.xmzs ? Money() : price;
        // The values stand in the order of the question marks in sql, so a column added there
        // needs its value at the same place here.
        SqlParams params{QStringLiteral(""), price.toVariant(), charged.toVariant(), quantity.toVariant(),
                         (charged * quantity).toVariant(), context.OperatorCode, fdm.ServerNow(), QStringLiteral(""),
                         edit.serviceStaff.trimmed()};
        // Without a technician page the two flags stay out of the statement, so the stored values
        // are kept instead of being overwritten with false.
        if (edit.technicianPage) {
            sql += QStringLiteral(", xfdz = ?, xfjb = ?");
            params << edit.requested << edit.overtime;
        }
        // The key goes in last, after the optional flags, to match the WHERE at the end.
        fdm.Run(sql + QStringLiteral(" WHERE Pkid = ?"), params << line.Pkid);
        // Old minus new: from 5 to 3 returns two to the stock, from 3 to 5 passes -2 and takes two
        // out.
        ReturnStock(fdm, context, line.xmbm, line.xssl.value_or(Quantity()) - quantity);
    });
}

QString RefundKey(const QString& lineId, int n)
{
    return lineId + (n <= 1 ? QStringLiteral("T") : QStringLiteral("T%1").arg(n));
}

BookingResult RefundConsumption(TFdm& fdm, const BookingContext& context, const QString& lineId,
                                const QString& quantityText, const QString& reason)
{
    if (quantityText.trimmed().isEmpty()) return Refused(RefundQuantityEmptyText.toString());
    bool ok = false;
    const Quantity quantity = Quantity::fromEntry(quantityText.trimmed(), &ok);
    if (!ok) return Refused(RefundQuantityNotNumberText.toString());
    if (quantity <= Quantity()) return Refused(RefundQuantityNotPositiveText.toString());
    if (reason.trimmed().isEmpty()) return Refused(RefundReasonEmptyText.toString());

    BookingResult result = ChangeLine(fdm, lineId, RefundFailedText.toString(), [&](const ConsumptionLine& line) {
        const RefundState state = ReadRefundState(fdm, line);
        // Compared under the lock, so two stations refunding the same line cannot both use up the
        // same rest.
        if (quantity > state.rest) throw LineRefusal(RefundTooMuchText.toString());
        // Starts as a full copy: a field not reset below passes to the refund, so a new field of
        // ConsumptionLine has to be considered here.
        ConsumptionLine refund = line;
        // Numbered from the last refund taken, not from how many are still open, so a settled
        // refund's key is not used again.
        refund.Pkid = RefundKey(line.Pkid.trimmed(), state.lastRefund + 1);
        refund.xssl = -quantity;
        // Worked out with the line's price and ratio: refunding two at 30 with a ratio of 0.8
        // books -48.
        refund.xfje = -lineAmount(line, quantity);
        refund.zdsp = QStringLiteral("*");
        refund.Bfbh.clear();
        // The refund starts as unsent even when its line was sent, so DeleteLine can still undo
        // it.
        refund.xfld = false;
        refund.xfzzbz.clear();
        refund.zzlsh.clear();
        refund.Time_fee.reset();
        refund.Time_fs.clear();
        refund.Time_md.reset();
        refund.Time_mode.clear();
        refund.xfkFjf = false;
        refund.jbsj = {};
        refund.jzsj = {};
        refund.rjxf = {};
        refund.dqzt.clear();
        refund.xmjp.clear();
        InsertConsumptionLine(fdm, refund);
        // Passes the positive quantity, since the goods come back, although the refund line itself
        // holds it as negative.
        ReturnStock(fdm, context, line.xmbm, quantity);
        WriteSystemLog(fdm, context.OperatorCode, line.xmmc.trimmed() + QStringLiteral("退单") + plainNumber(quantity),
                       QStringLiteral("QT"));
    });
    return result;
}

void MarkOperatorLinesSent(TFdm& fdm, const QString& operatorCode)
{
    // Once marked, these lines refuse StepLineQuantity and DeleteLine, and EditLine takes them
    // only with mayEditSent. The statement runs outside ChangeLine, without its group lock or
    // refusal handling.
    fdm.Run(QStringLiteral("UPDATE TLbxf SET xfld = ? WHERE Users = ?"), {true, operatorCode});
}
