#pragma once
#include "LockLedger.h"
#include "TxResult.h"
#include <atomic>
#include <functional>

class QSqlQuery;
class TFdm;

// The data module's transactions (TFdm::Transaction, TFdm::ReadTogether): a change's statements
// committed whole or rolled back whole, run again when the server undid it to let another
// change on or it would lock out of order, run again once on a new link when the link was lost
// before its COMMIT went out, and asked after (CommitCheck) when the link was lost at the COMMIT.
class ChangeTransaction {
public:
    explicit ChangeTransaction(TFdm& fdm) : m_fdm(fdm) {}
    TxResult run(const std::function<void()>& work);
    void readTogether(const std::function<void()>& work);

    int depth() const { return m_depth; }
    // A PostgreSQL statement failed: the transaction was rolled back, every later statement of
    // it is refused.
    bool aborted() const { return m_aborted; }
    void markAborted() { m_aborted = true; }
    // A statement of this try failed because another change went first.
    void markVictim() { m_victim = true; }
    // The connection ended: no transaction is open on it.
    void forget()
    {
        m_depth = 0;
        m_aborted = false;
    }
    // TFdm::WaitForLocksAtMost.
    void waitForLocksAtMost(int ms);
    LockLedger& locks() { return m_locks; }
    int victimRetries() const { return m_victimRetries.load(); }
    int orderRestarts() const { return m_orderRestarts.load(); }

private:
    TxResult tryOnce(const std::function<void()>& work);
    TFdm& m_fdm;
    int m_depth = 0;
    bool m_aborted = false;
    bool m_victim = false;
    bool m_victimEnds = false;  // this try's change is not run again as a victim (waitForLocksAtMost)
    bool m_commitSent = false;  // the failure came at COMMIT: whether it was committed is unknown
    LockLedger m_locks;
    std::atomic<int> m_victimRetries{0}, m_orderRestarts{0};
};
