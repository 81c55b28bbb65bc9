/*
 * Prints the slips that follow a transfer, using the tags the transfer emptied. The transfer bill
 * goes first, on request; the shoe slips follow, once the scratch table holds one row per emptied
 * tag.
 */
#include "TransferSlips.h"
#include "LineTransfer.h"
#include "data/Fdm.h"

QList<SlipResult> PrintTransferSlips(TFdm& fdm, TFDMRep& rep, const QString& scratchTableName, const TransferResult& result,
                                     const QString& transferNumber, bool printBill)
{
    QList<SlipResult> printed;
    try {
        const QString now = fdm.ServerNow().toString(QStringLiteral("yy-MM-dd hh:mm"));
        if (printBill) printed << rep.PrintTransferBill(now, result.targetMainTag, transferNumber);
        if (result.emptiedTags.isEmpty()) return printed;
        fdm.CreateScratchTable(scratchTableName, QStringLiteral("Fth %1").arg(fdm.Dialect().text(20)));
        for (const QString& tag : result.emptiedTags)
            fdm.Run(QStringLiteral("INSERT INTO %1 (Fth) VALUES (?)").arg(scratchTableName), {tag});
        printed << rep.PrintShoeSlips(QStringLiteral("转单"), now, result.targetMainTag);
    } catch (const DbError& e) {
        // Outcomes gathered before the error stay in the list, so the caller may get a printed
        // bill followed by one failed entry.
        SlipResult failed;
        failed.status = SlipResult::Status::Failed;
        failed.message = e.message();
        printed << failed;
    }
    return printed;
}
