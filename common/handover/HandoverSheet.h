#pragma once
#include "handover/ShiftReport.h"
#include "data/Fdm.h"
#include "queries/QueryStatement.h"

// A recorded handover (a row of hbgl).
struct HandoverRecord {
    QString number;        // Hbid
    QDateTime start;       // begtime
    QDateTime end;         // endtime
    QString operatorCode;  // jbgh, trimmed
};

// The rows of a shift's figures, read from a statement of (Czssje, Czczje) and one of
// (fkmc, fkje, ck): the top-up sums apart from the withdrawals (the rows paying cash out, whose
// Czssje is below 0), and the payments per method (count-card money by ck = 1).
void AddTopUps(QSqlQuery& topUps, ShiftReport& report);
QList<PaymentTotal> PaymentTotals(QSqlQuery& payments);
// The deposits of a shift, open and settled, read from a statement of (Yfk_Fkfs, Yfk_je) with
// the condition on both tables (its parameters given twice).
QList<DepositTotal> DepositTotals(TFdm& fdm, const QString& condition, const SqlParams& params);
// The payment columns (fkmc, fkje, ck) of Fkmx; a method no longer in Fkfs counts as money.
inline const QString PaymentFigureColumns =
    QStringLiteral("fkmc, fkje, (SELECT MAX(ck) FROM Fkfs WHERE Fkfs.Fkfsmc=Fkmx.fkmc) AS ck");

// The figures of handover number H as they were handed over, whoever took them: every top-up,
// payment, deposit, new member card and settled tag stamped with H (a payment method since removed
// still shows). The tags in the house now are left to the caller. Throws DbError.
ShiftReport HandedOverFigures(TFdm& fdm, ShiftMode mode, const HandoverRecord& handover);

// The sheet "换班管理" of a recorded handover, as both programs print it again: the handover's
// own figures, the tags that left in it but none in the house, the printer chosen in the print
// dialog. Throws DbError.
SlipJob HandoverSheet(TFdm& fdm, const HandoverRecord& handover);

// Handovers whose end lies in the period, of one operator or (empty) all, in order of their end.
QueryStatement HandoverListQuery(const QueryPeriod& period, const QString& operatorCode);
