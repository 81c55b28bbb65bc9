/*
 * Gathers the figures stamped with one handover number and turns them into the sheet to print
 * again. HandoverSheet calls HandedOverFigures, which runs a statement for each group of figures
 * and lets the helpers add up the rows, then passes the result to BuildShiftReport. Payments and
 * deposits are summed here and not in SQL, under the trimmed method name, so names differing only
 * in padding share one total. HandoverListQuery stands apart and only describes the statement that
 * lists handovers.
 */
#include "handover/HandoverSheet.h"
#include <QMap>

namespace {
// The join on zkfs limits the count to members whose level has a 'VIP' row there; a level without
// members gives no entry.
QList<NamedCount> MembersIssued(TFdm& fdm, const QString& cardKind, const QString& number)
{
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT COUNT(Id) AS rs, zkfsmc FROM hy, zkfs WHERE hydj=zkfsbm AND djLb='VIP' "
                                         "AND hyfl=? AND jbbc=? GROUP BY zkfsmc ORDER BY zkfsmc"),
                          {cardKind, number});
    QList<NamedCount> counts;
    while (q.next()) counts << NamedCount{q.value(1).toString().trimmed(), q.value(0).toInt()};
    return counts;
}
}  // namespace

// A row (100, 120) adds 100 to the received money and 20 to the bonus; a row (-50, -50) adds 50 to
// the withdrawals and touches neither of the others.
void AddTopUps(QSqlQuery& topUps, ShiftReport& report)
{
    while (topUps.next()) {
        const Money received = Money::fromVariant(topUps.value(0));
        if (received < Money()) {
            report.withdrawn -= received;
            continue;
        }
        report.topUpReceived += received;
        report.topUpBonus += Money::fromVariant(topUps.value(1)) - received;
    }
}

QList<PaymentTotal> PaymentTotals(QSqlQuery& payments)
{
    // A QMap keeps its keys sorted, so the totals come out ordered by method name whatever the row
    // order.
    QMap<QString, PaymentTotal> byMethod;
    while (payments.next()) {
        const QString method = payments.value(0).toString().trimmed();
        PaymentTotal& total = byMethod[method];
        total.method = method;
        (payments.value(2).toInt() == 1 ? total.countCard : total.other) += Money::fromVariant(payments.value(1));
    }
    return byMethod.values();
}

QList<DepositTotal> DepositTotals(TFdm& fdm, const QString& condition, const SqlParams& params)
{
    // UNION ALL keeps equal rows, so two cash deposits of 100 count as 200. The condition stands
    // in both halves: with "Yfk_jbbc=?" there are two placeholders, and params + params supplies
    // both values.
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT Yfk_Fkfs, Yfk_je FROM BFYfk WHERE %1 UNION ALL "
                                         "SELECT Yfk_Fkfs, Yfk_je FROM Jz_BFyfk WHERE %1")
                              .arg(condition),
                          params + params);
    QMap<QString, DepositTotal> byMethod;
    while (q.next()) {
        const QString method = q.value(0).toString().trimmed();
        DepositTotal& total = byMethod[method];
        total.method = method;
        const Money amount = Money::fromVariant(q.value(1));
        // Subtracting the negative amount makes givenBack grow: -30 adds 30.
        if (amount < Money()) total.givenBack -= amount;
        else total.taken += amount;
    }
    return byMethod.values();
}

ShiftReport HandedOverFigures(TFdm& fdm, ShiftMode mode, const HandoverRecord& handover)
{
    ShiftReport report;
    report.mode = mode;
    report.operatorCode = handover.operatorCode.trimmed();
    report.number = handover.number;
    report.start = handover.start;
    report.end = handover.end;

    QSqlQuery topUps = fdm.Run(QStringLiteral("SELECT Czssje, Czczje FROM hycz WHERE Czjbbc=?"), {handover.number});
    AddTopUps(topUps, report);
    // PaymentTotals reads by position, so the order in PaymentFigureColumns must stay name,
    // amount, ck.
    QSqlQuery payments = fdm.Run(QStringLiteral("SELECT %1 FROM Fkmx WHERE jbbc=?").arg(PaymentFigureColumns), {handover.number});
    report.payments = PaymentTotals(payments);
    report.deposits = DepositTotals(fdm, QStringLiteral("Yfk_jbbc=?"), {handover.number});
    report.valueCardMembers = MembersIssued(fdm, QStringLiteral("CZ"), handover.number);
    report.discountCardMembers = MembersIssued(fdm, QStringLiteral("ZK"), handover.number);
    QSqlQuery left = fdm.Run(QStringLiteral("SELECT COUNT(Deskcode) AS zsl, Deskkind FROM JzSph WHERE spjbbc=? "
                                            "GROUP BY Deskkind ORDER BY Deskkind"),
                             {handover.number});
    while (left.next()) report.tagsLeft << NamedCount{left.value(1).toString().trimmed(), left.value(0).toInt()};
    report.printedAt = fdm.ServerNow();
    return report;
}

SlipJob HandoverSheet(TFdm& fdm, const HandoverRecord& handover)
{
    SlipJob job = BuildShiftReport(StationPrinting{}, HandedOverFigures(fdm, ShiftMode::Reprint, handover));
    // Replaces the destination set by BuildShiftReport, whose last flag is true; here no printer
    // is named and that flag is off.
    job.destination = SlipDestination{QString(), true, 1, false};
    return job;
}

// Both ends of the period are included. The parameters must follow the placeholders: period end
// first, then start, then the operator if given.
QueryStatement HandoverListQuery(const QueryPeriod& period, const QString& operatorCode)
{
    QueryStatement s;
    s.select = QStringLiteral("Hbid, begtime, endtime, jbgh");
    s.from = QStringLiteral("hbgl");
    s.where = QStringLiteral(" WHERE endtime <= ? AND endtime >= ?");
    s.params = {period.end, period.start};
    if (!operatorCode.isEmpty()) {
        s.where += QStringLiteral(" AND jbgh = ?");
        s.params << operatorCode;
    }
    // Hbid settles the order of handovers that end at the same moment.
    s.orderBy = QStringLiteral("endtime, Hbid");
    return s;
}
