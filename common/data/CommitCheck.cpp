#include "CommitCheck.h"
#include "DatabaseErrors.h"
#include "Fdm.h"
#include "SiteFence.h"
#include "SiteLink.h"
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>

bool CommitCheck::beginOnce(QSqlQuery& control, QSqlError& error)
{
    const SqlDialect& dialect = m_fdm.Dialect();
    // A site not yet brought to the version that adds the marks' table changes without them.
    if (dialect.beginNamesTransaction() && !m_marksTable) m_marksTable = m_fdm.TableExists(QStringLiteral("CommitMarks"));
    // The transaction's id, the server's start and the mark are the BEGIN's second result,
    // where a failure of the mark shows.
    if (control.exec(dialect.beginWrite(m_marksTable, !m_pastFence)) &&
        (!dialect.beginNamesTransaction() || (control.nextResult() && control.next())))
        return true;
    error = control.lastError();
    // The BEGIN went through where the mark failed: the transaction it began is left.
    if (dialect.beginNamesTransaction() && !IsConnectionError(error, dialect.kind()))
        control.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool CommitCheck::fencedByFile()
{
    if (m_pastFence || !m_fdm.Dialect().fencesSiteByFile()) return false;
    if (m_fenceFile.isEmpty()) m_fenceFile = SiteFenceFile(m_fdm.ADOCon().databaseName());
    return SiteFileFenced(m_fenceFile);
}

void CommitCheck::refuseFenced(QSqlQuery& control, bool begun)
{
    if (begun) control.exec(QStringLiteral("ROLLBACK"));
    m_mark.clear();
    qInfo("database: a change was refused while a restore holds the site");
    throw DbError(SiteRestoringText.toString(), QStringLiteral("a restore holds the site"));
}

bool CommitCheck::begin(QSqlQuery& control, QSqlError& error)
{
    m_mark.clear();
    // Refused at once rather than after the restore's write lock kept it waiting.
    if (fencedByFile()) refuseFenced(control, false);
    bool begun = beginOnce(control, error);
    // The marks' table went with its schema (a site emptied by hand): looked for again.
    if (!begun && m_marksTable && error.nativeErrorCode() == u"42P01") {
        m_marksTable = false;
        begun = beginOnce(control, error);
    }
    // Kept waiting by the restore's write lock, or begun as the restore let it go for its copy.
    if (fencedByFile()) refuseFenced(control, begun);
    if (!begun) return false;
    const bool named = m_fdm.Dialect().beginNamesTransaction();
    if (named && !m_pastFence && !control.value(3).toBool()) refuseFenced(control, true);
    m_txId = named ? control.value(0).toLongLong() : 0;
    m_serverStart = named ? control.value(1).toString() : QString();
    m_mark = named ? control.value(2).toString() : QString();
    return true;
}

TxResult CommitCheck::whatBecameOf(TxResult lost)
{
    lost.lostCommit = TxResult::LostCommit::Unknown;
    lost.message = MaybeSavedText.toString();
    const SqlDialect& dialect = m_fdm.Dialect();
    const QString ask = dialect.transactionStatus();
    if (m_txId == 0 || ask.isEmpty()) return lost;
    const auto told = [&](bool saved) {
        if (saved) {
            qInfo("database: the change whose answer the lost link took was committed");
            TxResult result;
            result.lostCommit = TxResult::LostCommit::Saved;
            result.message = SavedAfterLostLinkText.toString();
            return result;
        }
        qInfo("database: the change whose answer the lost link took was not committed");
        lost.lostCommit = TxResult::LostCommit::NotSaved;
        lost.message = NotSavedAfterLostLinkText.toString();
        return lost;
    };
    QElapsedTimer waited;
    waited.start();
    OperatorWait* const shown = m_fdm.OperatorWaitShown();
    const auto over = qScopeGuard([shown] {
        if (shown) shown->Over();
    });
    for (;;) {
        if (m_fdm.RestoreConnection(true)) {
            try {
                // A server that restarted hands the same ids out again, and its transactions
                // running then have ended: the change's mark tells whether it was committed.
                if (m_fdm.Scalar(dialect.serverStart()).toString() != m_serverStart) {
                    if (m_mark.isEmpty()) break;
                    return told(m_fdm.Scalar(dialect.commitMarkFound(), {m_mark}).isValid());
                }
                // "in progress" until the server has seen the old session end.
                const QString status = m_fdm.Scalar(ask, {m_txId}).toString();
                if (status == u"committed") return told(true);
                if (status == u"aborted") return told(false);
                if (status != u"in progress") break;
            } catch (const DbError& e) {
                qWarning("database: %s", qPrintable(e.detail()));
                // An id the server has not handed out yet was never committed.
                if (e.detail().contains(u"is in the future")) return told(false);
            }
        }
        if (waited.elapsed() >= TFdm::LostCommitCheckMs) break;
        // A server that crashed takes seconds to start again: the operator reads why the window
        // waits, and it goes on painting meanwhile.
        if (shown) shown->Waiting(CheckingLostCommitText.toString());
        QThread::msleep(50);
    }
    qWarning("database: whether the change whose answer the lost link took was committed cannot be told");
    return lost;
}

int ClearOldCommitMarks(TFdm& fdm, int most)
{
    const QString clear = fdm.Dialect().oldCommitMarksCleared();
    if (clear.isEmpty()) return 0;
    return fdm.Run(clear, {most}).numRowsAffected();
}
