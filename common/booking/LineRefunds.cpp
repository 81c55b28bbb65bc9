/*
 * Works out how much of a consumption line has been refunded and removes open lines together with
 * their refunds. A refund is tied to its line by key alone, the line's key followed by "T" and an
 * optional number, so the reads and deletes search that key range. One delete refuses the whole
 * selection when a refund stands in the way, the other decides line by line. No function here
 * opens a transaction, so checks and deletes hold together only within the caller's.
 */
#include "booking/LineRefunds.h"
#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace {
// The key range of a line's refunds: "T", "T2", "T3", ... after the line's own key.
SqlParams RefundKeys(const QString& lineKey) { return {lineKey + u'T', lineKey + u'U'}; }
}  // namespace

RefundState ReadRefundState(TFdm& fdm, const ConsumptionLine& line, const EditedBillLines& edited)
{
    const QString id = line.Pkid.trimmed();
    RefundState state{line.xssl.value_or(Quantity()), Quantity(), 0};
    QString sql = QStringLiteral("SELECT Pkid, xssl FROM TLbxf WHERE Pkid >= ? AND Pkid < ? "
                                 "UNION ALL SELECT Pkid, xssl FROM lbxf WHERE Pkid >= ? AND Pkid < ?");
    SqlParams params = RefundKeys(id) + RefundKeys(id);
    if (!edited.scratchTableName.isEmpty()) {
        // The condition joins the last SELECT so far, the one on lbxf: the edited bill's settled
        // refunds drop out and the scratch table supplies them instead, so none counts twice.
        sql += QStringLiteral(" AND JZdh <> ? UNION ALL SELECT Pkid, xssl FROM %1 WHERE Pkid >= ? AND Pkid < ?")
                   .arg(edited.scratchTableName);
        params << edited.billNumber.trimmed();
        params += RefundKeys(id);
    }
    QSqlQuery q = fdm.Run(sql, params);
    // The key range also admits keys with other text after the "T"; the pattern accepts nothing
    // but digits there.
    const QRegularExpression key(QStringLiteral("^") + QRegularExpression::escape(id) + QStringLiteral("T(\\d*)$"));
    while (q.next()) {
        const QRegularExpressionMatch m = key.match(q.value(0).toString().trimmed());
        if (!m.hasMatch()) continue;
        // Refunds carry negative quantities, so subtracting adds them up. With 3 sold and refunds
        // "T" and "T2" of -1 each, refunded becomes 2, rest 1 and lastRefund 2.
        state.refunded = state.refunded - Quantity::fromVariant(q.value(1));
        state.lastRefund = std::max(state.lastRefund, m.captured(1).isEmpty() ? 1 : m.captured(1).toInt());
    }
    state.rest = state.rest - state.refunded;
    return state;
}

bool IsRefundLine(const ConsumptionLine& line)
{
    return line.Pkid.trimmed().contains(u'T') || line.xssl.value_or(Quantity()) < Quantity();
}

namespace {
// Where a line's refunds are: settled with a bill, or open on a tag.
struct RefundPlaces {
    bool settled = false;
    QStringList openTags;
};

// Read in one statement over the settled and the open lines: a settle that commits meanwhile
// shows each refund on one side or the other, never on neither.
RefundPlaces ReadRefundPlaces(TFdm& fdm, const QString& lineKey)
{
    RefundPlaces places;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT 1, fth FROM lbxf WHERE Pkid >= ? AND Pkid < ? "
                                         "UNION ALL SELECT 0, fth FROM TLbxf WHERE Pkid >= ? AND Pkid < ?"),
                          RefundKeys(lineKey) + RefundKeys(lineKey));
    while (q.next()) {
        if (q.value(0).toInt() == 1) places.settled = true;
        else places.openTags << q.value(1).toString().trimmed();
    }
    return places;
}
}  // namespace

LineDeletion DeleteOpenLinesWithTheirRefunds(TFdm& fdm, const QStringList& group, const QString& where,
                                             const QVariantList& params)
{
    QStringList sold;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE ") + where, params);
    while (q.next()) {
        const QString id = q.value(0).toString().trimmed();
        // A selected refund line is not looked up for refunds of its own; the last DELETE removes
        // it.
        if (!id.contains(u'T')) sold << id;
    }
    q.finish();
    // Every line is checked before the first delete, so a refusal leaves the table as it was.
    for (const QString& id : sold) {
        const RefundPlaces refunds = ReadRefundPlaces(fdm, id);
        if (refunds.settled) return LineDeletion::RefundSettled;
        for (const QString& tag : refunds.openTags)
            if (!group.contains(tag)) return LineDeletion::RefundElsewhere;
    }
    for (const QString& id : sold)
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid >= ? AND Pkid < ?"), RefundKeys(id));
    fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE ") + where, params);
    return LineDeletion::Done;
}

void DiscardChargeLines(TFdm& fdm, const QString& where, const QVariantList& params)
{
    QList<std::pair<QString, QString>> lines;  // key, tag
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid, fth FROM TLbxf WHERE ") + where, params);
    while (q.next()) lines.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    q.finish();
    // A line whose refund is settled or open on another tag stays and gets xfkFjf set; otherwise
    // its refunds go first, then the line itself.
    for (const auto& [id, tag] : lines) {
        const RefundPlaces refunds = ReadRefundPlaces(fdm, id);
        const bool keptByItsRefund =
            refunds.settled || std::any_of(refunds.openTags.begin(), refunds.openTags.end(),
                                           [&](const QString& refundTag) { return refundTag != tag; });
        if (keptByItsRefund) {
            fdm.Run(QStringLiteral("UPDATE TLbxf SET xfkFjf = 1 WHERE Pkid = ?"), {id});
            continue;
        }
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid >= ? AND Pkid < ?"), RefundKeys(id));
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid = ?"), {id});
    }
}
