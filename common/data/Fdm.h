#pragma once
#include "ChangeTransaction.h"
#include "CommitCheck.h"
#include "DatabaseErrors.h"
#include "DbError.h"
#include "LockLedger.h"
#include "Money.h"
#include "NumberSeriesDraw.h"
#include "OperatorWait.h"
#include "SiteLink.h"
#include "SqlDialect.h"
#include "StatementRunner.h"
#include "SystemIni.h"
#include "TemporaryTables.h"
#include "TxResult.h"
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <memory>

// Values bound, in order, to the "?" placeholders of a statement.
using SqlParams = QVariantList;

// The data module: the program's one database connection, its shared queries, the open
// System.ini and the small routines every window calls. The one door the services use; behind it
// each concern has a room of its own: the connection and its recovery (SiteLink), transactions
// (ChangeTransaction) and what became of a commit the lost link took (CommitCheck), number series
// (NumberSeriesDraw), temporary and scratch tables (TemporaryTables), statements run off the
// window's thread (StatementRunnerHook).
class TFdm : public QObject {
    Q_OBJECT
public:
    // exeDir: the program folder (System.ini, Report, the embedded database); empty = this program's.
    explicit TFdm(const QString& exeDir = QString(), QObject* parent = nullptr);
    ~TFdm() override;

    QString ExeDir;  // with its trailing separator
    bool SingleLoginCheck = true;
    bool ServerIsLocal = true;
    QString ComputerName;

    SystemIni& Ini() { return *m_ini; }
    DbSettings Settings() const { return m_settings; }

    // Connects with the System.ini settings, or with the given ones. False with lastError().
    // A missing SQLite file is made, readable by its owner only; the programs ask the user
    // before that (OpenSiteDatabase), tools and tests do not.
    bool Connect();
    bool ConnectWith(const DbSettings& settings);
    void Disconnect();
    bool IsConnected() const;
    // The link to the server was lost (a statement failed for the connection, the server
    // restarted). The data module opens it again by itself: at the next statement or
    // transaction, and on a timer of its own where the thread runs an event loop, no sooner
    // than a short back-off that grows while the server stays away. Until then every statement
    // is refused with ConnectionLostText. Kept statements are prepared again as they are used;
    // a connection's temporary tables are gone with it.
    bool LinkLost() const { return m_link.lost(); }
    // Opens the connection again now when it was lost and the back-off has passed (or
    // ignoringBackOff). True when the link is up.
    bool RestoreConnection(bool ignoringBackOff = false);
    static constexpr int ReconnectFirstMs = SiteLink::ReconnectFirstMs;
    static constexpr int ReconnectLongestMs = SiteLink::ReconnectLongestMs;
    QString LastError() const { return m_lastError; }
    QSqlDatabase& ADOCon() { return m_link.db(); }
    const SqlDialect& Dialect() const { return m_dialect; }
    QString SqliteFilePath(const DbSettings& s) const;
    // Points db (a connection of the settings' driver) at the site and opens it with the session
    // every connection of the data module has, its waits bounded as given (SiteLink); false with
    // the error's text.
    static bool OpenSiteConnection(QSqlDatabase& db, const DbSettings& settings, const QString& sqliteFile, QString& error,
                                   const WaitBounds& waits = SiteLink::StationWaits())
    {
        return SiteLink::OpenSiteConnection(db, settings, sqliteFile, error, waits);
    }
    // Outside a transaction the statements of Run, Scalar and RunKept go to runner while it is
    // set; nullptr takes them back.
    void SetStatementRunner(StatementRunner* runner);
    // What the operator is shown while a change waits to learn what became of a COMMIT the lost
    // link took (OperatorWait); nullptr: nothing.
    void SetOperatorWait(OperatorWait* wait) { m_operatorWait = wait; }
    OperatorWait* OperatorWaitShown() const { return m_operatorWait; }
    // Called after each statement of Run and Scalar, in a transaction or not, with its text: lets
    // a test put another station's change between two statements of one change of this one's.
    void SetAfterStatement(std::function<void(const QString& sql)> after) { m_afterStatement = std::move(after); }

    // Shared queries, all on ADOCon.
    QSqlQuery ADOQpub;   // general purpose
    QSqlQuery ADOQdh;    // numbering
    QSqlQuery ADOQpub1;  // the station row
    QSqlQuery ADOQpub2;  // the member row, scratch

    // Runs the query on ADOQpub; true when it has a row (left on the first row). Throws DbError.
    bool QueryHasRows(const QString& sql, const SqlParams& params = {});
    // Opens the query; with a non-blank key value moves to the first row whose key field
    // equals it. True when the query has rows, found or not. Throws DbError.
    bool OpenAndLocate(QSqlQuery& query, const QString& sql, const QString& keyField,
                       const QString& keyValue, const SqlParams& params = {});
    // Executes the statement; false on any error, which is not shown.
    bool ExecQuery(QSqlQuery& query, const QString& sql, const SqlParams& params = {});
    // Opens ADOQdh. Throws DbError.
    void OpenNumberQuery(const QString& sql, const SqlParams& params = {});
    // Prefix plus a zero-padded counter one above the highest existing number of that
    // prefix ("P" + "0000" first; past the pattern's width the counter keeps growing,
    // "P9999" -> "P10000"). Inside a transaction the series is locked until the end, so two
    // stations never draw the same number, and the draw keeps its counter in NumberSeries,
    // so that it costs the same however long the series is. Throws DbError on a non-numeric tail.
    QString NextDocNumber(const QString& field, const QString& table, const QString& prefix,
                          const QString& pattern)
    {
        return m_numbers.next(field, table, prefix, pattern);
    }
    // The highest number of the prefix in table.field (longest first), empty when none; read
    // through the field's index, however many numbers the table holds.
    QString HighestDocNumber(const QString& field, const QString& table, const QString& prefix)
    {
        return m_numbers.highest(field, table, prefix);
    }
    // The database server's time cut to the given Qt format ("yyyy-MM-dd" gives midnight).
    static inline const QString SecondsFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QDateTime ServerNow(const QString& format = SecondsFormat);
    // The server's time for a form's proposed dates and times; the station's clock (logged)
    // when the server cannot be read, so a form still opens.
    QDateTime ClockForForms();
    static QString HostToIp(const QString& host);
    static bool IsLocalServer(const QString& server, const QString& computerName);

    // Statements for services: each throws DbError on failure.
    QSqlQuery Run(const QString& sql, const SqlParams& params = {});
    void Open(QSqlQuery& query, const QString& sql, const SqlParams& params = {});
    // Run for a statement a service repeats many times: prepared once per connection and kept
    // (on PostgreSQL a statement prepared anew costs two more round trips). The query stays
    // the caller's until the next RunKept of the same statement; finish() it once read.
    QSqlQuery& RunKept(const QString& sql, const SqlParams& params = {});
    // One row's first column, or an invalid variant when there is no row.
    QVariant Scalar(const QString& sql, const SqlParams& params = {});
    bool TableExists(const QString& table);
    // Runs work in one transaction: committed when it returns, rolled back whole when it
    // throws. Nested calls join the outer transaction. On PostgreSQL a failed statement ends
    // the transaction at once; every later statement of it is refused, and it is not
    // committed even when the work caught the error.
    // A link lost before the COMMIT went out is opened again and the work run again once; lost
    // at the COMMIT, the work is never run again: the link is opened again (for up to
    // LostCommitCheckMs) and the server asked whether it was committed (TxResult::LostCommit).
    // When the server undoes the transaction to let another one on (deadlock, serialisation
    // failure; SQLite still busy) or it would lock out of order (LockOrderRestart), the work is
    // run again from its start, a few times, before the result says busy: so work must set
    // what it hands out afresh on each run (assign, never append to what an earlier run left).
    TxResult Transaction(const std::function<void()>& work) { return m_tx.run(work); }
    static constexpr int TransactionTries = 6;  // when the server undid it
    static constexpr int OrderRestarts = 30;    // when it would have locked out of order
    // As long as a server takes to start again after a crash (3-7 s seen), with room to spare.
    static constexpr int LostCommitCheckMs = 20000;
    // Within a change: a lock another change holds is waited for at most ms from here on (where
    // the database bounds single lock waits), and a change the server undid to let another on is
    // not run again: its result is busy. For work with other rows to see to meanwhile (the
    // billing monitor's sweep), which takes it up again later. Throws DbError.
    void WaitForLocksAtMost(int ms) { m_tx.waitForLocksAtMost(ms); }
    // How often this connection's changes were run again since it was made: after the server
    // undid a try to let another change on (victims), and after a try would have locked a row
    // out of order (orderRestarts). Another thread may read them while a change runs.
    struct RetryCounts {
        int victims = 0;
        int orderRestarts = 0;
    };
    RetryCounts Retries() const { return {m_tx.victimRetries(), m_tx.orderRestarts()}; }
    // The rows the current transaction has locked (RowLocks).
    LockLedger& Locks() { return m_tx.locks(); }
    bool InTransaction() const { return m_tx.depth() > 0; }
    // The key of the mark the last change begun wrote in its transaction (PostgreSQL; empty
    // elsewhere): present in CommitMarks exactly when that change was committed.
    const QString& ChangeMark() const { return m_commits.mark(); }
    // Runs reads that belong together (no writes) so that they see one state where the database
    // gives one to a transaction: SQLite reads them in one read transaction, which never waits
    // for a writer. PostgreSQL's statements each see what is committed when they start, inside a
    // transaction or not, so there they run as they come and spare two round trips; a change that
    // relies on them checks them again under its locks. Inside a transaction, the work joins it.
    // Throws DbError.
    void ReadTogether(const std::function<void()>& work) { m_tx.readTogether(work); }

    // "Ls" + operator code, spelt so that two operator codes never name one table ("Admin"
    // and "admin" differ although table names ignore case) and no operator code can change
    // the SQL it is used in. A code too long to be spelt within a table name's 63 characters
    // is named by its digest, so every operator that can log in has a scratch table.
    static QString ScratchTableName(const QString& operatorCode) { return TemporaryTables::ScratchTableName(operatorCode); }
    // Makes the operator's scratch table anew, empty, as a temporary table of this connection:
    // no other station or program can see, fill or drop it, and it ends with the connection.
    // columnDefinitions: what CREATE TABLE holds between its parentheses. Throws DbError.
    void CreateScratchTable(const QString& name, const QString& columnDefinitions) { m_temporary.create(name, columnDefinitions); }
    // Makes a temporary table of this connection the first time it is asked for on the
    // connection (columnDefinitions as for CreateScratchTable); later it runs nothing, the table
    // being there until the connection ends. One whose transaction was rolled back, or that a
    // lost link took, is made again. Throws DbError.
    void KeepTemporaryTable(const QString& name, const QString& columnDefinitions) { m_temporary.keep(name, columnDefinitions); }
    // Whether this connection holds a temporary table of that name made with these column
    // definitions (by CreateScratchTable or KeepTemporaryTable), without asking the database.
    bool HasTemporaryTable(const QString& name, const QString& columnDefinitions) const
    {
        return m_temporary.has(name, columnDefinitions);
    }
    // Within a change: should its COMMIT go out as the link is lost and the change be found
    // saved, the scratch table is made again on the new link (columnDefinitions as for
    // CreateScratchTable) and filled by these statements from the committed rows, so that what
    // reads it after the change (the slips) finds it as the change left it.
    void RefillScratchTableOnNewLink(const QString& name, const QString& columnDefinitions,
                                     const QList<ScratchStatement>& fill)
    {
        m_temporary.refillOnNewLink(name, columnDefinitions, fill);
    }
    static bool IsSafeIdentifier(const QString& name);

signals:
    // The link was lost (the database's words), and came back.
    void ConnectionLost(const QString& error);
    void ConnectionRestored();

private:
    friend class ChangeTransaction;
    friend class LongWorkSession;
    friend class NumberSeriesDraw;
    friend class StatementRunnerHook;
    friend class SiteFence;
    // A statement kept prepared on this connection (RunKept's, the number series' draws).
    QSqlQuery& keptStatement(const QString& sql);
    void prepareAndBind(QSqlQuery& query, const QString& sql, const SqlParams& params);
    void execOrThrow(QSqlQuery& query, const QString& sql);
    [[noreturn]] void throwFailed(const QSqlQuery& query, const QString& sql);
    void refuseIfTransactionAborted() const;
    // Throws DbError when the connection is not open: with ConnectionLostText (and the link
    // marked lost) when the driver closed it under us.
    void refuseIfClosed();
    std::unique_ptr<SystemIni> m_ini;
    DbSettings m_settings;
    SqlDialect m_dialect{DbKind::Sqlite};
    QString m_lastError;
    std::function<void(const QString&)> m_afterStatement;
    OperatorWait* m_operatorWait = nullptr;
    QHash<QString, QSqlQuery> m_keptStatements;  // RunKept's and NextDocNumber's, prepared once
    // The rooms.
    SiteLink m_link;
    ChangeTransaction m_tx{*this};
    CommitCheck m_commits{*this};
    NumberSeriesDraw m_numbers{*this};
    TemporaryTables m_temporary{*this};
    StatementRunnerHook m_runner{*this};
};

// The program's data module (set by the program's start-up).
extern TFdm* Fdm;
