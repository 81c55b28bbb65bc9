#pragma once
#include "DbError.h"
#include "Money.h"
#include "SiteFence.h"
#include <QString>
#include <QStringView>

// The outcome of a change of several statements: all or nothing.
struct TxResult {
    bool ok = true;
    QString error;    // for the log: the database's own text, or the words the work threw
    // For the operator: the system's own words. Empty on a success, but for one whose answer
    // the lost link took (LostCommit::Saved): see doneText.
    QString message;
    // The server kept choosing this change as the one to undo (deadlock, serialisation
    // failure, lock not available, SQLite busy) through every retry; message says so.
    bool busy = false;
    // The link to the server was lost on the way and the change is not known to be saved;
    // message says so. Lost before the COMMIT went out, it was not committed (and the link
    // stayed down, or it was lost again on the new one); lost at the COMMIT, see lostCommit.
    bool linkLost = false;
    // Lost at the COMMIT itself, a change is never run again: once the link is back the server
    // is asked whether it was committed. Saved is a success (ok, the work's outputs stand).
    enum class LostCommit { No, Saved, NotSaved, Unknown };
    LostCommit lostCommit = LostCommit::No;
    explicit operator bool() const { return ok; }
    // What the operator reads when the change failed without a refusal of its own: the
    // action's failure text, or that the database is busy or out of reach, or that the change
    // was not saved or may have been. An amount beyond its column, or a restore holding the site,
    // says so whatever the action.
    QString failureText(QStringView actionFailedText) const
    {
        return busy || linkLost || message == AmountOutOfRangeText || message == SiteRestoringText ? message
                                                                                                    : actionFailedText.toString();
    }
    // What the operator reads when the change went through: the action's words (may be empty),
    // and after them that it was found saved when the link was lost at its COMMIT.
    QString doneText(QStringView actionDoneText = {}) const
    {
        if (lostCommit != LostCommit::Saved) return actionDoneText.toString();
        return actionDoneText.isEmpty() ? message : actionDoneText.toString() + u'\n' + message;
    }
};

// Thrown by the lock routines when a transaction would lock a row out of the lock order: the
// transaction is rolled back and run again with the larger set of rows locked first.
class LockOrderRestart : public DbError {
public:
    LockOrderRestart();
};
