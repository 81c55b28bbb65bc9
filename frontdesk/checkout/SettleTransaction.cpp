/*
 * Copies a refusal's text out of the work, then builds the outcome from that text or, without one,
 * from the transaction's own result.
 */
#include "SettleTransaction.h"
#include "data/Fdm.h"

SettleTxOutcome RunSettleTransaction(TFdm& fdm, const std::function<void()>& work, QStringView failedText,
                                     const char* what)
{
    QString refusal;
    const TxResult tx = fdm.Transaction([&] {
        try {
            work();
        } catch (const SettleRefusal& e) {
            refusal = e.message;
            // Rethrown so that the transaction still sees a failure; swallowed here, the work
            // would count as done.
            throw;
        }
    });
    SettleTxOutcome out;
    out.ok = tx.ok;
    out.message = tx.doneText();
    if (!tx.ok) {
        out.message = refusal.isEmpty() ? tx.failureText(failedText) : refusal;
        if (refusal.isEmpty()) qWarning("%s: %s", what, qPrintable(tx.error));
    }
    return out;
}
