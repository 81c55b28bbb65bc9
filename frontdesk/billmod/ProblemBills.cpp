/*
 * Finds settled bills for the problem-bill browser and prepares a chosen one for printing again.
 * The lookups return whole rows in a fixed order and write nothing. The two reprint preparations
 * read the bill's Jzzd row first and return nothing when it is missing; only then do they fill the
 * scratch table through a shared helper, so an unknown bill number leaves that table untouched.
 */
#include "ProblemBills.h"
#include "data/Fdm.h"
#include "schema/Tables.h"
#include "slips/SlipJobs.h"

namespace {
QList<QSqlRecord> records(QSqlQuery q)
{
    QList<QSqlRecord> rows;
    while (q.next()) rows << q.record();
    return rows;
}

QString pattern(const QString& text) { return u'%' + text + u'%'; }

// The scratch table has to be created before the copy inserts into it. The bill number is trimmed
// here, so a caller may pass it padded.
void copyLinesToScratch(TFdm& fdm, const QString& billNumber, const QString& scratchTableName)
{
    CreateScratchLineTable(fdm, scratchTableName);
    fdm.Run(copyRowsSql(ConsumptionLineTable(), scratchTableName, QStringLiteral("lbxf"), QStringLiteral("JZdh = ?")),
            {billNumber.trimmed()});
}
}  // namespace

QList<QSqlRecord> FindProblemBills(TFdm& fdm, const ProblemBillFilter& f)
{
    const QString like = fdm.Dialect().likeInsensitive();
    QString sql = QStringLiteral("SELECT * FROM Jzzd WHERE jzsj <= ? AND jzsj >= ?");
    // The values follow the placeholders, so the later end of the period comes first.
    SqlParams params{f.to, f.from};
    // The tag and bill-number texts are matched as typed; wildcards typed stay wildcards.
    if (!f.tag.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (zdfth %1 ? OR lhsp %1 ?)").arg(like);
        params << pattern(f.tag) << pattern(f.tag);
    }
    if (!f.billNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Zdh %1 ?").arg(like);
        params << pattern(f.billNumber);
    }
    if (!f.slipNumber.trimmed().isEmpty()) {
        // The subquery picks bills by their lines, so a bill with several matching lines is still
        // listed once.
        sql += QStringLiteral(" AND Zdh IN (SELECT JZdh FROM lbxf WHERE sjdh %1 ?)").arg(like);
        params << pattern(f.slipNumber.trimmed());
    }
    sql += QStringLiteral(" ORDER BY jzsj, Zdh");
    return records(fdm.Run(sql, params));
}

QList<QSqlRecord> SettledLinesOf(TFdm& fdm, const QString& billNumber)
{
    return records(fdm.Run(QStringLiteral("SELECT * FROM lbxf WHERE JZdh = ? ORDER BY fth, xfsj, Pkid"), {billNumber.trimmed()}));
}

QList<QSqlRecord> PaymentsOf(TFdm& fdm, const QString& billNumber)
{
    return records(fdm.Run(QStringLiteral("SELECT * FROM Fkmx WHERE fkZdh = ? ORDER BY Id"), {billNumber.trimmed()}));
}

std::optional<CheckoutBillSlip> PrepareBillReprint(TFdm& fdm, const QString& billNumber, const QString& scratchTableName)
{
    const QString number = billNumber.trimmed();
    QSqlQuery q = fdm.Run(QStringLiteral("SELECT jzsj, zdfth, ZKms, syje, zsje, yhje FROM Jzzd WHERE Zdh = ?"), {number});
    if (!q.next()) return std::nullopt;
    CheckoutBillSlip slip;
    slip.billNo = number;
    slip.tag = q.value(1).toString().trimmed();
    slip.time = dateTimeFromSql(q.value(0)).toString(QStringLiteral("MM-dd hh:mm"));
    // Due and paid both come from syje while deposit and change are zero: a syje of 88 prints as
    // 88 due and 88 paid.
    slip.amountDue = slip.paid = Money::fromVariant(q.value(3)).toString();
    slip.deposit = slip.change = QStringLiteral("0");
    slip.schemeName = q.value(2).toString().trimmed();
    slip.title = QStringLiteral("补打单");
    slip.gift = Money::fromVariant(q.value(4)).toString();
    slip.discount = Money::fromVariant(q.value(5)).toString();
    // Looked up by tag and bill number together, so the tag must be set by now. Without an opening
    // row the slip's opening time and remark are simply not filled.
    QSqlQuery open = fdm.Run(QStringLiteral("SELECT Deskstart, Remark FROM JzSph WHERE Deskcode = ? AND spzdh = ?"),
                             {slip.tag, number});
    if (open.next()) {
        slip.openTime = dateTimeFromSql(open.value(0)).toString(QStringLiteral("MM-dd hh:mm"));
        slip.openRemark = open.value(1).toString().trimmed();
    }
    copyLinesToScratch(fdm, number, scratchTableName);
    return slip;
}

std::optional<QString> PrepareShoeSlipReprint(TFdm& fdm, const QString& billNumber, const QString& scratchTableName)
{
    const QVariant time = fdm.Scalar(QStringLiteral("SELECT jzsj FROM Jzzd WHERE Zdh = ?"), {billNumber.trimmed()});
    if (!time.isValid()) return std::nullopt;
    copyLinesToScratch(fdm, billNumber, scratchTableName);
    return dateTimeFromSql(time).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}
