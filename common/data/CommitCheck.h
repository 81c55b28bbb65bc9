#pragma once
#include "TxResult.h"
#include <QSqlError>
#include <QString>

class QSqlQuery;
class TFdm;

// What became of a change whose COMMIT the lost link took with it. Where the dialect's BEGIN names
// its transaction (PostgreSQL), the transaction's id and the server's start are read as it begins
// and a mark is written in CommitMarks within it: once the link is back, the server tells by the
// id whether it was committed, and after a restart of the server the mark tells.
class CommitCheck {
public:
    explicit CommitCheck(TFdm& fdm) : m_fdm(fdm) {}
    // Begins a change's transaction on control, with its mark where the site has CommitMarks;
    // false with the error (the transaction then not begun). Throws DbError, with
    // SiteRestoringText when a restore holds the site (SiteFence): no transaction is then open.
    bool begin(QSqlQuery& control, QSqlError& error);
    // The key of the mark the last change begun wrote; empty: none.
    const QString& mark() const { return m_mark; }
    // Opens the link again and asks the server whether the change was committed; lost is the
    // try's failed result. Waits for the link up to TFdm::LostCommitCheckMs, the operator shown
    // why (TFdm::OperatorWaitShown).
    TxResult whatBecameOf(TxResult lost);
    // Another database may come next: whether it has CommitMarks is looked for again.
    void forgetSite()
    {
        m_marksTable = false;
        m_fenceFile.clear();
    }
    // The connection of a restore that holds the site (SiteFence): its changes begin past the fence.
    void passFence() { m_pastFence = true; }

private:
    bool beginOnce(QSqlQuery& control, QSqlError& error);
    // Whether a restore holds the site, where a file beside it tells (SQLite).
    bool fencedByFile();
    // A change refused, none of it written, while a restore holds the site.
    [[noreturn]] void refuseFenced(QSqlQuery& control, bool begun);
    TFdm& m_fdm;
    qint64 m_txId = 0;         // the server's id of the transaction running, else 0
    QString m_serverStart;     // when the server started, as the transaction's BEGIN read it
    QString m_mark;            // the key of the mark the transaction wrote into CommitMarks
    bool m_marksTable = false; // the site has CommitMarks, looked for on each change until found
    bool m_pastFence = false;
    QString m_fenceFile;       // SQLite: SiteFenceFile of the connection's database
};

// Deletes at most `most` marks older than a day (a change's fate is asked for within seconds), in
// a statement of its own outside any change, so that no cashier's change pays for it; how many it
// deleted. Throws DbError.
int ClearOldCommitMarks(TFdm& fdm, int most);
