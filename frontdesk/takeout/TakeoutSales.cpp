/*
 * Keeps an operator's take-out basket in TLbxf and turns it into a paid bill. A basket line is one
 * whose fth holds the take-out tag and whose Users holds the operator; lines are added through
 * BookItem and give their stock back when deleted. OpenTakeoutBill totals the basket and remembers
 * the keys it counted. SettleTakeout takes that bill back, copies those lines into a scratch table
 * and totals the copy with the same function, so the customer pays exactly what was shown. After
 * that the lines live in lbxf, beside one Jzzd row and perhaps one Fkmx row.
 */
#include "TakeoutSales.h"
#include "TakeoutBillCheck.h"
#include "booking/ItemBooking.h"
#include "checkout/Settle.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include "orders/OrderLineAccess.h"
#include "payments/PaymentMethodRule.h"
#include "schema/Tables.h"
#include <QSqlRecord>

namespace {
// The jbbc value of a new bill and its payment row; the archived lines get an empty jbbc instead.
const QString OpenShift = QStringLiteral("*");

QString takeoutTag() { return TakeoutTag.toString(); }

// The lines deleted here give their stock back; a line deleted meanwhile (the same operator on
// another station) is not counted twice.
void deleteBasketLines(TFdm& fdm, const BookingContext& context, const QString& where, const SqlParams& params)
{
    // The tag and the operator come first because the marks of the appended condition follow
    // theirs.
    SqlParams all{takeoutTag(), context.OperatorCode};
    all += params;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid, xmbm, xssl FROM TLbxf WHERE fth = ? AND Users = ?") + where, all);
    struct Line { QString pkid, item; Quantity quantity; };
    QList<Line> lines;
    // The rows are read to the end before the first DELETE, so the query is not still being walked
    // while its table changes.
    while (q.next())
        lines << Line{q.value(0).toString().trimmed(), q.value(1).toString(), Quantity::fromVariant(q.value(2))};
    for (const Line& line : lines) {
        QSqlQuery deleted = fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid = ? AND fth = ? AND Users = ?"),
                                    {line.pkid, takeoutTag(), context.OperatorCode});
        if (deleted.numRowsAffected() == 1) ReturnStock(fdm, context, line.item, line.quantity);
    }
}

// Runs the work as one transaction and recasts the outcome as a BookingResult, so one failed
// delete or stock return undoes the whole batch.
BookingResult inTransaction(TFdm& fdm, const std::function<void()>& work)
{
    const TxResult tx = fdm.Transaction(work);
    BookingResult r;
    r.ok = tx.ok;
    if (!tx.ok) {
        r.message = tx.failureText(u"操作失败！");
        r.error = tx.error;
    }
    return r;
}

// Sums in cents x thousandths x millionths (price x quantity x ratio), rounded once at the end.
using Exact = __int128;
// Cents times thousandths times millionths is 10^9 too large for cents, hence this divisor. The
// 128 bits leave room for sums that could pass the range of qint64, about 9.2 x 10^18.
constexpr Exact Scale = Exact(1000) * 1000000;
Money rounded(Exact value) { return Money::fromCents(decimal::roundDiv(value, Scale)); }

// The lines of the table (those that meet the condition, when one is given), totalled: their
// keys and the three sums.
TakeoutBill totalLines(TFdm& fdm, const QString& table, const QString& condition = QString(), const SqlParams& params = {})
{
    TakeoutBill bill;
    Exact xf = 0, yh = 0, zs = 0;
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    // The order by key matters: copyBilledLines compares two key lists from this query element by
    // element.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid, xsdj, xssl, dzbl, xmzs FROM %1%2 ORDER BY Pkid").arg(table, where), params);
    while (q.next()) {
        bill.lineIds << q.value(0).toString().trimmed();
        // Price 12.50, quantity 2, ratio 0.9: list is 1250 x 2000 = 2500000, so xf gains 25.00 and
        // yh a tenth of it, 2.50. As a gift the same line adds 25.00 to zs alone.
        const Exact list = Exact(Money::fromVariant(q.value(1)).cents()) * Quantity::fromVariant(q.value(2)).thousandths();
        if (q.value(4).toBool()) {
            zs += list * 1000000;
            continue;
        }
        const QString ratioText = q.value(3).toString().trimmed();
        // An empty ratio means full price: 1000000 millionths leaves nothing for yh.
        const qint64 ratio = ratioText.isEmpty() ? 1000000 : decimal::scaledFromVariant(q.value(3), 6);
        xf += list * 1000000;
        yh += list * (1000000 - ratio);
    }
    bill.xf = rounded(xf);
    bill.yh = rounded(yh);
    bill.zs = rounded(zs);
    return bill;
}

// Copies the billed lines of the basket into the scratch table, made anew within the settle's
// own transaction: a copy made when the window opened dies with its connection. Their row locks
// are taken first, so a second settle of the same lines waits here and then finds them gone.
// False when the lines no longer add up to the bill (one deleted or changed meanwhile).
bool copyBilledLines(TFdm& fdm, const TakeoutSettleRequest& r)
{
    CreateScratchLineTable(fdm, r.scratchTableName);
    const QStringList& ids = r.bill.lineIds;
    // With no keys there is no IN list to build; the new table just stays empty.
    if (ids.isEmpty()) return true;
    const QString billed = QStringLiteral("fth = ? AND Users = ? AND Pkid IN (%1)").arg(KeyMarks(ids.size()));
    SqlParams params{takeoutTag(), r.operatorCode};
    for (const QString& id : ids) params << id;
    fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE %1%2").arg(billed, fdm.Dialect().forUpdate()), params);
    fdm.Run(copyRowsSql(ConsumptionLineTable(), r.scratchTableName, QStringLiteral("TLbxf"), billed), params);
    // Totalling the copy, not the basket, checks the very rows that will be archived. A single
    // item whose price went from 10.00 to 12.00 since the bill was opened raises xf by 2.00 and
    // fails the comparison.
    const TakeoutBill copied = totalLines(fdm, r.scratchTableName);
    return copied.lineIds == ids && copied.xf == r.bill.xf && copied.yh == r.bill.yh && copied.zs == r.bill.zs;
}
}  // namespace

QList<ConsumptionLine> ReadTakeoutBasket(TFdm& fdm, const QString& operatorCode)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM TLbxf WHERE fth = ? AND Users = ? ORDER BY xfsj DESC, Pkid DESC"),
                          {takeoutTag(), operatorCode});
    QList<ConsumptionLine> lines;
    while (q.next()) lines << ConsumptionLine::fromRecord(q.record());
    return lines;
}

BookingResult AddToTakeoutBasket(TFdm& fdm, const BookingContext& context, const QString& item, const QString& quantityText)
{
    bool ok = false;
    ItemBooking booking;
    booking.quantity = Quantity::fromEntry(quantityText.trimmed(), &ok);
    // Text that is no number is turned away before BookItem, so nothing is booked.
    if (!ok) {
        BookingResult refused;
        refused.message = TakeoutQuantityNotNumberText.toString();
        return refused;
    }
    booking.tag = takeoutTag();
    booking.item = item.trimmed();
    return BookItem(fdm, context, booking);
}

BookingResult DeleteTakeoutLine(TFdm& fdm, const BookingContext& context, const QString& lineId)
{
    // The key only narrows the tag and operator conditions, so a line in another operator's basket
    // matches nothing and stays.
    return inTransaction(fdm, [&] { deleteBasketLines(fdm, context, QStringLiteral(" AND Pkid = ?"), {lineId.trimmed()}); });
}

BookingResult ClearTakeoutBasket(TFdm& fdm, const BookingContext& context)
{
    return inTransaction(fdm, [&] { deleteBasketLines(fdm, context, QString(), {}); });
}

TakeoutBill OpenTakeoutBill(TFdm& fdm, const QString& operatorCode, const DueRounding& rounding)
{
    // Read without row locks: the basket may change while the window is open, and the settle finds
    // that out by comparing with these keys and sums.
    TakeoutBill bill = totalLines(fdm, QStringLiteral("TLbxf"), QStringLiteral("fth = ? AND Users = ?"),
                                  {takeoutTag(), operatorCode});
    bill.unrounded = bill.xf - bill.yh;
    bill.due = rounding.apply(bill.unrounded);
    return bill;
}

Money TakeoutChange(const QString& method, Money payment, Money due)
{
    // Cash 100.00 on 87.00 due gives 13.00 back; cash 80.00 gives nothing, and neither does 100.00
    // by another method.
    if (method.trimmed() != TakeoutCashMethod || payment <= due) return Money();
    return payment - due;
}

TakeoutSettleResult SettleTakeout(TFdm& fdm, const TakeoutSettleRequest& r)
{
    TakeoutSettleResult out;
    if (const QString nothing = CheckTakeoutBill(r.bill); !nothing.isEmpty()) {
        out.message = nothing;
        return out;
    }
    const QString method = r.method.trimmed();
    const Money change = TakeoutChange(method, r.payment, r.bill.due);
    out.received = r.payment - change;
    // Received is net of change, so cash 100.00 on 87.00 due counts as 87.00. A payment of 80.00
    // falls short here, while a non-cash 100.00 gets past and is refused by the next check.
    if (out.received < r.bill.due) {
        out.message = TakeoutPaymentShortText.toString();
        return out;
    }
    if (method != TakeoutCashMethod && r.payment > r.bill.due) {
        out.message = TakeoutOverpaidText.toString();
        return out;
    }
    // Kept outside the transaction so that the code after it can tell a refusal, which has its own
    // text, from a database failure. The throw is what makes the transaction fail and undo its
    // writes.
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        refusal = PaymentMethodBook::Read(fdm).Refusal(method, PaymentMove::Nothing, TakeoutPlace);
        if (!refusal.isEmpty()) throw DbError(refusal);
        const QString scratch = r.scratchTableName;
        if (!copyBilledLines(fdm, r)) {
            refusal = LinesChangedText.toString();
            throw DbError(refusal);
        }
        // Keyed on the copy, so a line booked after the bill was opened stays in the basket for
        // the next one.
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE fth = ? AND Users = ? AND Pkid IN (SELECT Pkid FROM %1)").arg(scratch),
                {takeoutTag(), r.operatorCode});
        out.settleTime = fdm.ServerNow();
        out.billNumber = DrawBillNumber(fdm, out.settleTime);
        const QString none = QStringLiteral("");
        // The stamp goes on before the copy into lbxf, so the archived lines arrive there with
        // their bill number.
        fdm.Run(QStringLiteral("UPDATE %1 SET JZdh = ?, rjxf = ?, jzsj = ?, jbsj = ?, jbbc = '', xmjp = ?, khbh = ?, khxm = ?")
                    .arg(scratch),
                {out.billNumber, out.settleTime, out.settleTime, out.settleTime, none, none, none});
        // The bill row balances. With xf 50.00, yh 5.40, zs 8.00 and 44.60 rounded to 44.00,
        // consumption 58.00 less discount 13.40 less the rounding rest 0.60 is the 44.00 due.
        const TakeoutBill& b = r.bill;
        // The day-close time is the settle time, as at the checkout: the reports by 日结时间 find
        // take-outs like any other bill.
        fdm.Run(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, ssje, "
                               "syje, mdje, lqje, yjje, djq, jzbz, jzsj, jzd, Users, ZKms, Sybm, jbsj, jbbc, zsp, lhsp, rjsj) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {out.billNumber, none, none, none, takeoutTag(), b.consumption().toVariant(), b.discount().toVariant(),
                 Money().toVariant(), b.roundingRest().toVariant(), b.due.toVariant(), b.due.toVariant(),
                 b.due.toVariant(), Money().toVariant(), Money().toVariant(), Money().toVariant(), Money().toVariant(),
                 none, out.settleTime, r.stationCode, r.operatorCode, none, r.stationCode, out.settleTime, OpenShift,
                 takeoutTag(), takeoutTag(), out.settleTime});
        // A bill with nothing due and nothing paid stands without a payment row.
        if (!out.received.isZero())
            fdm.Run(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Fkkhxm, Fkxmjp, Created, Users, syd, "
                                   "symxbm, jbsj, jbbc, fkrj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {out.billNumber, none, method, out.received.toVariant(), none, none, none, out.settleTime,
                     r.operatorCode, r.stationCode, r.stationCode, out.settleTime, OpenShift, out.settleTime});
        fdm.Run(copyRowsSql(ConsumptionLineTable(), QStringLiteral("lbxf"), scratch));
    });
    out.ok = tx.ok;
    if (!tx.ok) {
        out.message = refusal.isEmpty() ? tx.failureText(SettleFailedText) : refusal;
        if (refusal.isEmpty()) out.error = tx.error;
        // The number was drawn inside the failed transaction and belongs to no bill. The settle
        // time and the received sum may still be set, so callers must go by ok.
        out.billNumber.clear();
    }
    return out;
}
