#include "booking/LineRefunds.h"
#include "booking/ConsumptionLine.h"
#include "data/Fdm.h"
#include <QRegularExpression>
#include <QSqlQuery>

RefundState ReadRefundState(TFdm& fdm, const ConsumptionLine& line, const EditedBillLines& edited)
{
    const QString id = line.Pkid.trimmed();
    RefundState state{line.xssl.value_or(Quantity()), Quantity(), 0};
    // The refund keys sort between id + "T" and id + "U".
    const QString from = id + u'T', to = id + u'U';
    QString sql = QStringLiteral("SELECT Pkid, xssl FROM TLbxf WHERE Pkid >= ? AND Pkid < ? "
                                 "UNION ALL SELECT Pkid, xssl FROM lbxf WHERE Pkid >= ? AND Pkid < ?");
    SqlParams params{from, to, from, to};
    if (!edited.scratchTableName.isEmpty()) {
        sql += QStringLiteral(" AND JZdh <> ? UNION ALL SELECT Pkid, xssl FROM %1 WHERE Pkid >= ? AND Pkid < ?")
                   .arg(edited.scratchTableName);
        params << edited.billNumber.trimmed() << from << to;
    }
    QSqlQuery q = fdm.Run(sql, params);
    const QRegularExpression key(QStringLiteral("^") + QRegularExpression::escape(id) + QStringLiteral("T(\\d*)$"));
    while (q.next()) {
        const QRegularExpressionMatch m = key.match(q.value(0).toString().trimmed());
        if (!m.hasMatch()) continue;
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

LineDeletion DeleteOpenLinesWithTheirRefunds(TFdm& fdm, const QStringList& group, const QString& where,
                                             const QVariantList& params)
{
    QStringList sold;
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Pkid FROM TLbxf WHERE ") + where, params);
    while (q.next()) {
        const QString id = q.value(0).toString().trimmed();
        if (!id.contains(u'T')) sold << id;
    }
    q.finish();
    for (const QString& id : sold) {
        const SqlParams refunds{id + u'T', id + u'U'};
        if (fdm.Scalar(QStringLiteral("SELECT 1 FROM lbxf WHERE Pkid >= ? AND Pkid < ?"), refunds).isValid())
            return LineDeletion::RefundSettled;
        QSqlQuery openRefunds = fdm.Run(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid >= ? AND Pkid < ?"), refunds);
        while (openRefunds.next())
            if (!group.contains(openRefunds.value(0).toString().trimmed())) return LineDeletion::RefundElsewhere;
    }
    for (const QString& id : sold)
        fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE Pkid >= ? AND Pkid < ?"), {id + u'T', id + u'U'});
    fdm.Run(QStringLiteral("DELETE FROM TLbxf WHERE ") + where, params);
    return LineDeletion::Done;
}
