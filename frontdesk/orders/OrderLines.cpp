#include "OrderLines.h"
#include "OrderLineAccess.h"
#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include "login/SystemLog.h"
#include <QRegularExpression>
#include <QSqlRecord>

namespace {
const QString SystemUser = QStringLiteral("系统");

void refuseSentOrSystem(const ConsumptionLine& line)
{
    if (line.xfld || line.Users.trimmed() == SystemUser) throw LineRefusal(SentLineText.toString());
}

QString plainNumber(Quantity q)
{
    QString text = q.toString();
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

// The line's own quantity plus its refunds, each refund key known exactly (no other line
// whose key merely contains this one).
struct RefundState {
    Quantity rest;
    int lastRefund = 0;  // 0: none, 1: "T", n: "Tn"
};

RefundState refundState(TFdm& fdm, const ConsumptionLine& line)
{
    RefundState state{line.xssl.value_or(Quantity()), 0};
    QString pattern = line.Pkid;
    pattern.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid, xssl FROM TLbxf WHERE Pkid LIKE ? ESCAPE '!'"), {pattern + QStringLiteral("T%")});
    const QRegularExpression key(QStringLiteral("^") + QRegularExpression::escape(line.Pkid) + QStringLiteral("T(\\d*)$"));
    while (q.next()) {
        const QRegularExpressionMatch m = key.match(q.value(0).toString().trimmed());
        if (!m.hasMatch()) continue;
        state.rest = state.rest + Quantity::fromVariant(q.value(1));
        state.lastRefund = std::max(state.lastRefund, m.captured(1).isEmpty() ? 1 : m.captured(1).toInt());
    }
    return state;
}
}  // namespace

BookingResult StepLineQuantity(TFdm& fdm, const BookingContext& context, const QString& lineId, int step)
{
    return ChangeLine(fdm, lineId, OperationFailedText.toString(), [&](const ConsumptionLine& line) {
        refuseSentOrSystem(line);
        const Quantity quantity = line.xssl.value_or(Quantity());
        if (step < 0 && quantity <= Quantity::fromInt(1)) return;
        const Quantity delta = Quantity::fromInt(step < 0 ? -1 : 1);
        const Money price = line.dqdj.value_or(Money());
        fdm.Run(QStringLiteral("UPDATE TLbxf SET xssl = ?, xfje = ? WHERE Pkid = ?"),
                {(quantity + delta).toVariant(), (line.xfje.value_or(Money()) + (step < 0 ? -price : price)).toVariant(),
                 line.Pkid});
        ReturnStock(fdm, context, line.xmbm, -delta);
    });
}

BookingResult DeleteLine(TFdm& fdm, const BookingContext& context, const QString& lineId)
{
    return ChangeLine(fdm, lineId, OperationFailedText.toString(), [&](const ConsumptionLine& line) {
        refuseSentOrSystem(line);
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid = ?"), {line.Pkid});
        ReturnStock(fdm, context, line.xmbm, line.xssl.value_or(Quantity()));
        WriteSystemLog(fdm, context.OperatorCode,
                       QStringLiteral("增加消费窗口删除%1-%2手牌%3").arg(line.xmbm.trimmed(), line.xmmc.trimmed(), line.fth.trimmed()),
                       QStringLiteral("SC"));
    });
}

BookingResult GiveLine(TFdm& fdm, const BookingContext&, const QString& lineId)
{
    return ChangeLine(fdm, lineId, OperationFailedText.toString(), [&](const ConsumptionLine& line) {
        if (line.Pkid.trimmed().contains(u'T')) throw LineRefusal(RefundedNoGiftText.toString());
        if (line.xmzs) throw LineRefusal(AlreadyGivenText.toString());
        if (refundState(fdm, line).rest <= Quantity()) throw LineRefusal(NothingToGiveText.toString());
        const QVariant giftable = fdm.Scalar(QStringLiteral("SELECT xmzs FROM Xfxm WHERE Xmbm = ?"), {line.xmbm.trimmed()});
        if (!giftable.toBool()) throw LineRefusal(line.xmmc.trimmed() + NotGiftableSuffix.toString());
        fdm.Run(QStringLiteral("UPDATE TLbxf SET xmmc = ?, xfje = ?, xmzs = ?, dqdj = ? WHERE Pkid = ?"),
                {line.xmmc.trimmed() + QStringLiteral("(赠)"), Money().toVariant(), true, Money().toVariant(), line.Pkid});
    });
}

BookingResult EditLine(TFdm& fdm, const BookingContext& context, const LineEdit& edit, bool mayEditSent)
{
    bool ok = false;
    const Money price = Money::fromString(edit.priceText.trimmed(), &ok);
    if (!ok) return Refused(PriceNotNumberText.toString());
    const Quantity quantity = Quantity::fromString(edit.quantityText.trimmed(), &ok);
    if (!ok) return Refused(QuantityNotNumberText.toString());
    if (quantity <= Quantity() || price < Money()) return Refused(QuantityNotPositiveText.toString());

    return ChangeLine(fdm, edit.lineId, EditFailedText.toString(), [&](const ConsumptionLine& line) {
        if (line.Users.trimmed() == SystemUser) throw LineRefusal(SystemLineText.toString());
        if (line.xfld && !mayEditSent) throw LineRefusal(SentLineNoRightText.toString());
        QString sql = QStringLiteral("UPDATE TLbxf SET sjdh = ?, xsdj = ?, dqdj = ?, xssl = ?, xfje = ?, Users = ?, "
                                     "xfsj = ?, xfbz = ?, fwygh = ?");
        SqlParams params{QStringLiteral(""), price.toVariant(), price.toVariant(), quantity.toVariant(),
                         (price * quantity).toVariant(), context.OperatorCode, fdm.ServerNow(), QStringLiteral(""),
                         edit.serviceStaff.trimmed()};
        if (edit.technicianPage) {
            sql += QStringLiteral(", xfdz = ?, xfjb = ?");
            params << edit.requested << edit.overtime;
        }
        fdm.Run(sql + QStringLiteral(" WHERE Pkid = ?"), params << line.Pkid);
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
    const Quantity quantity = Quantity::fromString(quantityText.trimmed(), &ok);
    if (!ok) return Refused(RefundQuantityNotNumberText.toString());
    if (quantity <= Quantity()) return Refused(RefundQuantityNotPositiveText.toString());
    if (reason.trimmed().isEmpty()) return Refused(RefundReasonEmptyText.toString());

    BookingResult result = ChangeLine(fdm, lineId, RefundFailedText.toString(), [&](const ConsumptionLine& line) {
        const RefundState state = refundState(fdm, line);
        if (quantity > state.rest) throw LineRefusal(RefundTooMuchText.toString());
        ConsumptionLine refund = line;
        refund.Pkid = RefundKey(line.Pkid.trimmed(), state.lastRefund + 1);
        refund.xssl = -quantity;
        refund.xfje = (line.dqdj.value_or(Money()) * -quantity).timesRatio(line.dzbl.isEmpty() ? QStringLiteral("1") : line.dzbl);
        refund.zdsp = QStringLiteral("*");
        refund.Bfbh.clear();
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
        ReturnStock(fdm, context, line.xmbm, quantity);
        WriteSystemLog(fdm, context.OperatorCode, line.xmmc.trimmed() + QStringLiteral("退单") + plainNumber(quantity),
                       QStringLiteral("QT"));
    });
    return result;
}

void MarkOperatorLinesSent(TFdm& fdm, const QString& operatorCode)
{
    fdm.Run(QStringLiteral("UPDATE TLbxf SET xfld = ? WHERE Users = ?"), {true, operatorCode});
}
