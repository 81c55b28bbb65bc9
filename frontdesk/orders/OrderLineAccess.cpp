/*
 * Gives the line operations their common frame. ChangeLine finds the line's tag, locks that tag's
 * group, reads the line again and hands it to the caller's change, which writes within the same
 * transaction or throws a LineRefusal to undo everything.
 */
#include "OrderLineAccess.h"
#include "OrderLines.h"
#include "data/Fdm.h"
#include "data/RowLocks.h"
#include <QSqlRecord>

BookingResult Refused(const QString& message)
{
    BookingResult r;
    r.message = message;
    return r;
}

void ReturnStock(TFdm& fdm, const BookingContext& context, const QString& item, Quantity back)
{
    if (!context.StockKeeping || back.isZero()) return;
    // The sum is made in the database, so changes to the same item from several stations add up
    // instead of overwriting each other.
    fdm.Run(QStringLiteral("UPDATE kcmx SET kcxmsl = kcxmsl + ? WHERE kcxmbm = ?"), {back.toVariant(), item.trimmed()});
}

bool TagTakesLines(TFdm& fdm, const QString& tag)
{
    const QVariant status = fdm.Scalar(QStringLiteral("SELECT Deskstatus FROM Sph WHERE Deskcode = ?"), {tag.trimmed()});
    // An unknown tag gives an invalid value and counts as closed.
    return status.isValid() && (status.toInt() == 1 || status.toInt() == 4);
}

BookingResult ChangeLine(TFdm& fdm, const QString& lineId, const QString& failText,
                         const std::function<void(const ConsumptionLine& line)>& change)
{
    const QString key = lineId.trimmed();
    BookingResult result;
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        try {
            // This read only finds out which group to lock; nothing read here is relied on before
            // the second read confirms it.
            const QString tag = fdm.Scalar(QStringLiteral("SELECT fth FROM TLbxf WHERE Pkid = ?"), {key}).toString().trimmed();
            if (!tag.isEmpty()) LockTagGroup(fdm, tag);
            QSqlQuery q = fdm.Run(QStringLiteral("SELECT * FROM TLbxf WHERE Pkid = ?"), {key});
            if (tag.isEmpty() || !q.next()) throw LineRefusal(LineGoneText.toString());
            const ConsumptionLine line = ConsumptionLine::fromRecord(q.record());
            // Moved to another group between the two reads: its new group is not locked.
            if (line.fth.trimmed() != tag) throw LineRefusal(LineGoneText.toString());
            if (!TagTakesLines(fdm, tag)) throw LineRefusal(LineTagClosedText.toString());
            // From here the line and its tag are settled under the lock; whatever change throws
            // ends the transaction.
            change(line);
        } catch (const LineRefusal& e) {
            refusal = e.message();
            throw;
        }
    });
    result.ok = tx.ok;
    if (tx.ok) {
        result.lineIds << key;
    } else {
        // Only a LineRefusal fills refusal, so database errors fall back to the caller's failText.
        result.message = refusal.isEmpty() ? tx.failureText(failText) : refusal;
        if (refusal.isEmpty()) result.error = tx.error;
    }
    return result;
}
