#pragma once
#include "SettingsResult.h"
#include "data/Fdm.h"
#include <functional>

// Runs a change in one transaction. The work returns its outcome: a refusal found on the way
// (a check repeated under the transaction) rolls everything back and is returned as it is; a
// database error rolls back and becomes failedText (or, when the server kept undoing it to let
// other changes on, that the database is busy), the database's words kept in error. A change
// found saved after the lost link took its answer says so after its own words.
inline SettingsResult RunChange(TFdm& fdm, const std::function<SettingsResult()>& work,
                                const QString& failedText = ChangeFailedText)
{
    SettingsResult outcome;
    bool refused = false;
    const TxResult tx = fdm.Transaction([&] {
        refused = false;  // each try starts afresh
        outcome = work();
        if (!outcome.ok) {
            refused = true;
            throw DbError(outcome.message);
        }
    });
    if (refused) return outcome;
    if (!tx) return SettingsResult::Failed(tx.failureText(failedText), tx.error);
    outcome.message = tx.doneText(outcome.message);
    return outcome;
}

// True when the statement finds a row.
inline bool HasRow(TFdm& fdm, const QString& sql, const SqlParams& params)
{
    return fdm.Scalar(sql, params).isValid();
}
