/*
 * Edits a checked-out bill on a working copy of its lines in a scratch table. LoadBillForEdit
 * reads the bill's header and fills that table, and RestoreEditedLines fills it from lines the
 * caller holds; one of them has to run before the other functions that take the table's name.
 * Stepping, deleting and adding change single scratch rows and leave the totals alone, so
 * RecalcEditedBill has to follow to bring the figures up to date. Refusals come back as message
 * texts, while a failed recalculation throws DbError.
 */
#include "BillEdit.h"
#include "booking/ConsumptionLine.h"
#include "booking/ItemBooking.h"
#include "booking/LineId.h"
#include "booking/LineRefunds.h"
#include "checkout/BillPricing.h"
#include "checkout/Settle.h"
#include "data/Fdm.h"
#include "login/LoginState.h"
#include "orders/OrderEntryCheck.h"
#include "orders/OrderLines.h"
#include "schema/Tables.h"
#include <QSqlRecord>

namespace {
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// The table name is put into the SQL text because a bound parameter cannot stand for a table. Pkid
// as the last sort key keeps the order stable for lines with the same tag and time.
QList<ConsumptionLine> readLines(TFdm& fdm, const QString& scratch)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM %1 ORDER BY fth, xfsj, Pkid").arg(scratch));
    QList<ConsumptionLine> lines;
    while (q.next()) lines << ConsumptionLine::fromRecord(q.record());
    return lines;
}

// Keyed by trimmed item code and limited to the items on the bill. The LEFT JOIN keeps an item
// whose category row is absent; its category name is then empty.
QHash<QString, BillItemInfo> readItems(TFdm& fdm, const QString& scratch)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT x.Xmbm, x.xmjc, c.kindname FROM Xfxm x LEFT JOIN xmlb c ON c.kinid = x.xmlb "
                                         "WHERE x.Xmbm IN (SELECT xmbm FROM %1)")
                              .arg(scratch));
    QHash<QString, BillItemInfo> items;
    while (q.next()) items.insert(trimmed(q.value(0)), {q.value(1).toInt() == 1, trimmed(q.value(2))});
    return items;
}

std::optional<ConsumptionLine> editedLine(TFdm& fdm, const QString& scratch, const QString& pkid)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM %1 WHERE Pkid = ?").arg(scratch), {pkid});
    if (!q.next()) return std::nullopt;
    return ConsumptionLine::fromRecord(q.record());
}

// A refusal carries a message, whereas the callers return a default result without one when there
// is simply nothing to do.
EditedLineChange refused(QStringView message) { return {false, message.toString()}; }

// Prices the lines in memory and writes each changed one back, so that the scratch table and the
// list agree when the figures are computed. A blank scheme changes nothing: prices already stored
// in the scratch table stay as they are.
void applyScheme(TFdm& fdm, const QString& scratch, const QString& schemeCode, QList<ConsumptionLine>& lines)
{
    if (schemeCode.trimmed().isEmpty()) return;
    const QHash<QString, DiscountEntry> entries = ReadDiscountEntries(fdm, schemeCode);
    for (ConsumptionLine& line : lines) {
        if (line.xmzs) continue;  // a gift stays free, as at the checkout
        const auto entry = entries.constFind(line.xmbm);
        // Only ratio entries are applied; a line whose item has no entry or another kind of entry
        // keeps its price.
        if (entry == entries.cend() || !entry->isRatio()) continue;
        PriceLine(line, *entry);
        // dqdj and xfje are dereferenced here, so both must hold a value once PriceLine returns.
        fdm.Run(QStringLiteral("UPDATE %1 SET dzbl = ?, dzzt = ?, dqdj = ?, xfje = ? WHERE Pkid = ?").arg(scratch),
                {line.dzbl, line.dzzt, line.dqdj->toVariant(), line.xfje->toVariant(), line.Pkid});
    }
}

// Does nothing without a member or with fewer than one use left.
void applyCountCard(const EditFigureRequest& r, const QHash<QString, BillItemInfo>& items, CheckoutBill& bill)
{
    if (r.memberId.trimmed().isEmpty() || r.cardUsesLeft < 1) return;
    ChargeCountCard(items, r.cardUsesLeft, bill);
}
}  // namespace

std::optional<BillUnderEdit> LoadBillForEdit(TFdm& fdm, const QString& billNumber, const QString& scratchTableName)
{
    const QString number = billNumber.trimmed();
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT zdfth, zsp, jzsj, xgsj, xgms, yjje, ZKms FROM Jzzd WHERE Zdh = ?"), {number});
    // Returns before the scratch table is created, so an unknown bill number leaves no table
    // behind.
    if (!q.next()) return std::nullopt;
    BillUnderEdit bill;
    bill.billNumber = number;
    bill.tag = trimmed(q.value(0));
    bill.groupMainTag = trimmed(q.value(1));
    bill.checkoutTime = dateTimeFromSql(q.value(2));
    bill.modifiedAt = dateTimeFromSql(q.value(3));
    bill.modificationText = trimmed(q.value(4));
    bill.deposit = Money::fromVariant(q.value(5));
    bill.schemeName = trimmed(q.value(6));

    // Each tag gets its own pair of bars: tags 101 and 102 give "|101||102|".
    QSqlQuery tags = fdm.Run(QStringLiteral("SELECT Deskcode FROM JzSph WHERE Deskzsp = ? AND spzdh = ? ORDER BY Deskcode"),
                             {bill.groupMainTag, number});
    while (tags.next()) bill.relatedTags += u'|' + trimmed(tags.value(0)) + u'|';
    QSqlQuery open = fdm.Run(QStringLiteral("SELECT Deskstart, ktr, Remark FROM JzSph WHERE Deskcode = ? AND spzdh = ?"),
                             {bill.tag, number});
    // Without a matching row for the bill's own tag, the opening time, opener and remark keep
    // their defaults and the bill still loads.
    if (open.next()) {
        bill.openTime = dateTimeFromSql(open.value(0));
        bill.opener = trimmed(open.value(1));
        bill.openRemark = trimmed(open.value(2));
    }

    // The table has to exist before the bill's rows are copied into it from lbxf.
    CreateScratchLineTable(fdm, scratchTableName);
    fdm.Run(copyRowsSql(ConsumptionLineTable(), scratchTableName, QStringLiteral("lbxf"), QStringLiteral("JZdh = ?")),
            {number});
    return bill;
}

void RestoreEditedLines(TFdm& fdm, const QString& scratchTableName, const QList<ConsumptionLine>& lines)
{
    CreateScratchLineTable(fdm, scratchTableName);
    InsertConsumptionLines(fdm, lines, scratchTableName);
}

// The order matters: the scheme sets the line prices, the figures are computed from those lines,
// the count card is charged against the figures, and rounding comes last. The scheme's updates
// share one transaction, so a failure does not leave some lines discounted and others not.
CheckoutBill RecalcEditedBill(TFdm& fdm, const EditFigureRequest& r)
{
    CheckoutBill bill;
    const TxResult tx = fdm.Transaction([&] {
        // Starting from an empty bill keeps the result right even if the body is run more than
        // once.
        bill = CheckoutBill();
        QList<ConsumptionLine> lines = readLines(fdm, r.scratchTableName);
        applyScheme(fdm, r.scratchTableName, r.schemeCode, lines);
        bill.lines = lines;
        const QHash<QString, BillItemInfo> items = readItems(fdm, r.scratchTableName);
        ComputeBillFigures(items, bill);
        applyCountCard(r, items, bill);
    });
    if (!tx.ok) throw DbError(tx.message, tx.error);
    RoundReceivable(r.rounding, bill);
    bill.deposit = r.deposit;
    // The deposit comes off the rounded amount, and the balance may be negative: 188.00 receivable
    // with a deposit of 200.00 gives -12.00.
    bill.balance = bill.receivable - bill.deposit;
    return bill;
}

int OwnCountCardUses(TFdm& fdm, const QString& billNumber, const QString& memberId)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT fkje FROM Fkmx WHERE fkZdh = ? AND fkcode = ? AND Fkkhbh = ?"),
                          {billNumber.trimmed(), CountCardPaymentCode.toString(), memberId.trimmed()});
    qint64 cents = 0;
    while (q.next()) cents += Money::fromVariant(q.value(0)).cents();
    return int(decimal::roundDiv(cents, 100));
}

EditedLineChange StepEditedLine(TFdm& fdm, const BillUnderEdit& bill, const QString& scratchTableName,
                                const QString& pkid, int step)
{
    const std::optional<ConsumptionLine> line = editedLine(fdm, scratchTableName, pkid);
    if (!line) return {};
    if (IsRefundLine(*line)) return refused(RefundLineFixedText);
    // A line without a quantity counts from 0. A result below 1 is ignored without a message, so
    // stepping down from 1 does nothing; removing a line is left to DeleteEditedLine.
    const Quantity quantity = line->xssl.value_or(Quantity()) + Quantity::fromInt(step);
    if (quantity < Quantity::fromInt(1)) return {};
    // The refunds keep the quantity they were made at: the line may not fall below them.
    if (step < 0 && quantity < ReadRefundState(fdm, *line, {bill.billNumber, scratchTableName}).refunded)
        return refused(BelowRefundedText);
    // The amount is worked out afresh from the current price rather than adjusted by the step; a
    // missing price counts as zero.
    const Money amount = line->dqdj.value_or(Money()) * quantity;
    fdm.Run(QStringLiteral("UPDATE %1 SET xssl = ?, xfje = ? WHERE Pkid = ?").arg(scratchTableName),
            {quantity.toVariant(), amount.toVariant(), pkid});
    return {true, {}};
}

// A line that is gone already gives a default result without a message. A refund line itself may
// be deleted; an ordinary line only while nothing of it has been refunded.
EditedLineChange DeleteEditedLine(TFdm& fdm, const BillUnderEdit& bill, const QString& scratchTableName,
                                  const QString& pkid)
{
    const std::optional<ConsumptionLine> line = editedLine(fdm, scratchTableName, pkid);
    if (!line) return {};
    // Its refunds would stay, refunding what is no longer there.
    if (!IsRefundLine(*line) && ReadRefundState(fdm, *line, {bill.billNumber, scratchTableName}).refunded > Quantity())
        return refused(RefundedNoDeleteText);
    fdm.Run(QStringLiteral("DELETE FROM %1 WHERE Pkid = ?").arg(scratchTableName), {pkid});
    return {true, {}};
}

// Finds items whose code, name or Xmjp contains the text; an empty text lists every item that
// passes the other conditions. The join on xmlb leaves out items without a category.
QList<EditItemChoice> SearchEditItems(TFdm& fdm, const QString& text)
{
    QString sql = QStringLiteral("SELECT Xmbm, xmmc, xmxsj, Xmdw, xmxyfw, xmsjsp, xmhead, XmAdd, Xmlz FROM Xfxm, xmlb "
                                 "WHERE kinid = xmlb");
    // Values are bound by position, so the three patterns must be added before the two flags, just
    // as their conditions come first in the SQL.
    SqlParams params;
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND (Xmbm %1 ? OR xmmc %1 ? OR Xmjp %1 ?)").arg(fdm.Dialect().likeInsensitive());
        const QString pattern = u'%' + text + u'%';
        params << pattern << pattern << pattern;
    }
    sql += QStringLiteral(" AND (xmStop IS NULL OR xmStop = ?) AND (NOtVisible IS NULL OR NOtVisible = '0') AND xmxs = ? "
                          "ORDER BY xmUse DESC, Xmbm");
    params << false << true;
    QSqlQuery q = fdm.Run(sql, params);
    QList<EditItemChoice> items;
    while (q.next()) {
        const auto flag = [&](int i) { return q.value(i).toInt() != 0; };
        // The values follow the column order of the SELECT, so a column added or moved there
        // shifts the indexes here. A NULL flag reads as false.
        items.append({trimmed(q.value(0)), trimmed(q.value(1)), Money::fromVariant(q.value(2)), trimmed(q.value(3)),
                      flag(4), flag(5), flag(6), flag(7), flag(8)});
    }
    return items;
}

// Checks the typed entry, fills a catalogue line with it and stores that line in the scratch
// table. lineId is set only on success; otherwise message holds the reason.
EditAddResult AddEditedLine(TFdm& fdm, const BillUnderEdit& bill, const QString& scratchTableName,
                            const QString& operatorCode, const EditAddedItem& item)
{
    EditAddResult result;
    OrderEntry entry;
    entry.technicianPage = item.technicianPage;
    entry.tag = bill.tag;
    entry.item = item.itemCode;
    entry.priceText = item.priceText;
    entry.quantityText = item.quantityText;
    entry.technician = item.technician;
    entry.serviceStaff = item.serviceStaff;
    entry.requested = item.requested;
    entry.overtime = item.overtime;
    // The station's requirements are the order window's: the modification only checks the numbers typed.
    const OrderEntryCheck check = CheckOrderEntry(fdm, StationFlags{}, entry);
    if (!check.ok()) {
        result.message = check.message;
        return result;
    }
    std::optional<ConsumptionLine> catalogued = CatalogueLine(fdm, check.booking.item);
    if (!catalogued) {
        result.message = ItemMissingText.toString();
        return result;
    }
    ConsumptionLine& line = *catalogued;
    line.fth = bill.tag;
    line.JZdh = bill.billNumber;
    line.sjdh = QStringLiteral("");
    // Both prices start at the checked price, so the line enters undiscounted: 38.00 at quantity 2
    // gives 76.00. A ratio discount is applied only when RecalcEditedBill runs with a scheme.
    line.xsdj = line.dqdj = *check.booking.price;
    line.xssl = check.booking.quantity;
    line.xfje = *check.booking.price * check.booking.quantity;
    line.Users = operatorCode;
    line.xfdz = check.booking.requested;
    line.xfjb = check.booking.overtime;
    line.fwygh = check.booking.serviceStaff;
    line.jsgh = check.booking.technician;
    line.xfhb = bill.groupMainTag;
    // The id and the server time are drawn in the same transaction as the insert, and the remark
    // is built from that same time, so xfsj and xfbz agree.
    const TxResult tx = fdm.Transaction([&] {
        line.Pkid = DrawLineId(fdm);
        line.xfsj = fdm.ServerNow();
        line.xfbz = operatorCode + QStringLiteral("于") + line.xfsj.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                    QStringLiteral("修改账单增加");
        InsertConsumptionLine(fdm, line, scratchTableName);
    });
    if (!tx.ok) {
        result.message = tx.failureText(u"加单失败！");
        qWarning("bill modification: %s", qPrintable(tx.error));
        return result;
    }
    result.lineId = line.Pkid;
    return result;
}
