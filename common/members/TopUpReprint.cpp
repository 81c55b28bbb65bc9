/*
 * Reprints a listed record in two steps: PrepareTopUpReprint chooses the slip and builds its texts
 * without the slip module, and PrintTopUpReprint passes them on.
 */
#include "TopUpReprint.h"
#include "slips/PdmRep.h"

TopUpReprint PrepareTopUpReprint(const TopUpRecordRow& row)
{
    TopUpReprint r;
    r.number = row.number.trimmed();
    r.memberId = row.memberId.trimmed();
    r.withdrawal = !r.number.contains(QStringLiteral("CZ"));
    if (r.withdrawal) {
        r.time = row.created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // The sign is turned for the slip: -50 credited prints as 50.
        r.amount = (-row.credited).toString();
        return r;
    }
    // Top-up slips take a two-digit year, withdrawal slips four digits.
    r.time = row.created.toString(QStringLiteral("yy-MM-dd hh:mm:ss"));
    r.kind = row.remark.trimmed() == u"发卡充值" ? QStringLiteral("发卡充值(补)") : QStringLiteral("充值单(补)");
    return r;
}

SlipResult PrintTopUpReprint(TFDMRep& slips, const TopUpReprint& reprint)
{
    if (reprint.withdrawal)
        return slips.PrintWithdrawSlip(reprint.number, reprint.time, reprint.amount, QString(), QString(), reprint.memberId);
    return slips.PrintTopUpSlip(reprint.number, reprint.memberId, reprint.time, reprint.kind);
}
