#include "ChangeTransaction.h"
#include "DatabaseErrors.h"
#include "EventsWithinWork.h"
#include "Fdm.h"
#include "WriteAheadLog.h"
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

LockOrderRestart::LockOrderRestart()
    : DbError(DatabaseBusyText.toString(), QStringLiteral("a row would be locked out of order: run again"))
{
}

void ChangeTransaction::readTogether(const std::function<void()>& work)
{
    if (OpenTransactionMark::OneBegunOutsideThisStretch())
        throw DbError(OtherChangeOpenText.toString(), QStringLiteral("reads begun from events long work let run while its transaction is open"));
    const QString begin = m_fdm.Dialect().beginRead();
    if (m_depth == 0) m_fdm.m_link.ensure();
    if (m_depth > 0 || begin.isEmpty()) return work();
    OpenTransactionMark open;
    QSqlQuery control(m_fdm.ADOCon());
    if (!control.exec(begin)) m_fdm.throwFailed(control, begin);
    m_depth = 1;
    m_aborted = false;
    try {
        work();
    } catch (...) {
        m_depth = 0;
        control.exec(QStringLiteral("ROLLBACK"));
        m_fdm.m_temporary.settle(false);
        throw;
    }
    m_depth = 0;
    const bool committed = control.exec(QStringLiteral("COMMIT"));
    m_fdm.m_temporary.settle(committed);
    if (!committed) m_fdm.throwFailed(control, QStringLiteral("COMMIT"));
}

TxResult ChangeTransaction::run(const std::function<void()>& work)
{
    // Events long work let run reached a change: it would land in the work's transaction.
    if (OpenTransactionMark::OneBegunOutsideThisStretch()) {
        qWarning("database: a change begun from events long work let run was refused");
        TxResult refused{false, QStringLiteral("a change begun from events long work let run while its transaction is open"),
                         OtherChangeOpenText.toString()};
        // Busy with another change: the operator reads why, whatever the action's own failure text.
        refused.busy = true;
        return refused;
    }
    if (m_depth > 0) {
        ++m_depth;
        struct Leave { int& d; ~Leave() { --d; } } leave{m_depth};
        work();
        return {};
    }
    OpenTransactionMark open;
    m_locks.clear();
    TxResult result;
    int victims = 0, restarts = 0;
    bool relinked = false;
    for (;;) {
        m_victim = false;
        m_victimEnds = false;
        m_locks.startTry();
        m_fdm.m_temporary.tryBegins();
        try {
            m_fdm.m_link.ensure();
        } catch (const DbError& e) {
            result = {false, e.detail(), e.message()};
            result.linkLost = true;
            break;
        }
        result = tryOnce(work);
        if (result.linkLost) {
            // Lost before the COMMIT went out: not committed, so it runs again when the link is
            // back at once. Lost at the COMMIT: it is never run again, and the server tells
            // whether it was committed.
            if (m_commitSent) {
                result = m_fdm.m_commits.whatBecameOf(result);
                break;
            }
            if (!relinked && m_fdm.RestoreConnection(true)) {
                relinked = true;
                continue;
            }
            break;
        }
        // Asked for whatever the work made of the exception.
        const bool restart = m_locks.restartAsked;
        if (result.ok || !(m_victim || restart)) break;
        if (m_victim && m_victimEnds) {
            result.busy = true;
            result.message = DatabaseBusyText.toString();
            break;
        }
        // A restart for the lock order locks more rows first each time, so it ends; rows that
        // change between tries (a busy group's rooms) may take a few.
        if (restart ? ++restarts == TFdm::OrderRestarts : ++victims == TFdm::TransactionTries) {
            qWarning("database: gave up after %d tries: %s", victims + restarts, qPrintable(result.error));
            result.busy = true;
            result.message = DatabaseBusyText.toString();
            break;
        }
        if (restart) ++m_orderRestarts;
        else ++m_victimRetries;
        // Apart a little, and more each time, so that the two changes do not meet again at once.
        if (m_victim) QThread::msleep(5 * victims + QRandomGenerator::global()->bounded(10 * victims));
    }
    m_victim = false;
    m_locks.clear();
    // Committed on a link that is gone: the scratch tables the change left for what follows are
    // made again on the new one, as the change asked.
    if (result.lostCommit == TxResult::LostCommit::Saved) m_fdm.m_temporary.refillAfterLostCommit();
    if (result.ok) CutWriteAheadLogPastBound(m_fdm);
    return result;
}

void ChangeTransaction::waitForLocksAtMost(int ms)
{
    m_victimEnds = true;
    if (const QString bound = m_fdm.Dialect().lockWaitWithin(ms); !bound.isEmpty()) m_fdm.Run(bound);
}

TxResult ChangeTransaction::tryOnce(const std::function<void()>& work)
{
    QSqlQuery control(m_fdm.ADOCon());
    m_commitSent = false;
    QSqlError beginError;
    bool begun = false;
    try {
        begun = m_fdm.m_commits.begin(control, beginError);
    } catch (const DbError& e) {
        TxResult failed{false, e.detail(), e.message()};
        failed.linkLost = m_fdm.LinkLost();
        return failed;
    }
    const DbKind kind = m_fdm.Dialect().kind();
    if (!begun) {
        qWarning("database: %s", qPrintable(beginError.text()));
        m_victim = IsVictimError(beginError, kind);
        TxResult failed{false, beginError.text(), DatabaseErrorText(beginError, kind)};
        failed.linkLost = m_fdm.m_link.noteFailure(beginError);
        return failed;
    }
    m_depth = 1;
    m_aborted = false;
    TxResult result;
    try {
        work();
        // The work caught a failed statement: PostgreSQL has already undone the rest.
        if (m_aborted) throw DbError(TFdm::tr("数据库操作失败！"), QStringLiteral("a failed statement was caught inside the transaction"));
        m_commitSent = true;
        if (!control.exec(QStringLiteral("COMMIT"))) m_fdm.throwFailed(control, QStringLiteral("COMMIT"));
    } catch (const DbError& e) {
        result = {false, e.detail(), e.message()};
    } catch (const std::exception& e) {
        result = {false, QString::fromLocal8Bit(e.what()), QString::fromLocal8Bit(e.what())};
    }
    m_depth = 0;
    m_fdm.m_temporary.settle(result.ok);
    if (!result.ok) {
        for (QSqlQuery* q : {&m_fdm.ADOQpub, &m_fdm.ADOQdh, &m_fdm.ADOQpub1, &m_fdm.ADOQpub2}) q->finish();
        if (m_fdm.LinkLost()) {
            result.linkLost = true;
            result.message = ConnectionLostText.toString();
        } else if (!m_aborted) {
            control.exec(QStringLiteral("ROLLBACK"));
        }
    }
    m_aborted = false;
    return result;
}
