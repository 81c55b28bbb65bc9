#pragma once
#include "DbError.h"
#include "LockLedger.h"
#include "Money.h"
#include "SqlDialect.h"
#include "SystemIni.h"
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>

class QTableView;

// Values bound, in order, to the "?" placeholders of a statement.
using SqlParams = QVariantList;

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
    // was not saved or may have been. An amount beyond its column says so whatever the action.
    QString failureText(QStringView actionFailedText) const
    {
        return busy || linkLost || message == AmountOutOfRangeText ? message : actionFailedText.toString();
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

// The data module: the program's one database connection, its shared queries, the open
// System.ini and the small routines every window calls.
// Runs the statements of TFdm's Run, Scalar and RunKept in its stead while it is set (a
// report's, on a connection of its own off the window's thread).
class StatementRunner {
public:
    virtual ~StatementRunner() = default;
    // False leaves the statement to the data module's own connection. Else query is active over
    // the statement's rows, or inactive with the error.
    virtual bool Run(const QString& sql, const SqlParams& boundValues, QSqlQuery& query) = 0;
};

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
    bool LinkLost() const { return m_linkLost; }
    // Opens the connection again now when it was lost and the back-off has passed (or
    // ignoringBackOff). True when the link is up.
    bool RestoreConnection(bool ignoringBackOff = false);
    static constexpr int ReconnectFirstMs = 250;
    static constexpr int ReconnectLongestMs = 2000;
    QString LastError() const { return m_lastError; }
    QSqlDatabase& ADOCon() { return m_db; }
    const SqlDialect& Dialect() const { return m_dialect; }
    QString SqliteFilePath(const DbSettings& s) const;
    // Points db (a connection of the settings' driver) at the site and opens it with the session
    // every connection of the data module has; false with the error's text.
    static bool OpenSiteConnection(QSqlDatabase& db, const DbSettings& settings, const QString& sqliteFile, QString& error);
    // Outside a transaction the statements of Run, Scalar and RunKept go to runner while it is
    // set; nullptr takes them back.
    void SetStatementRunner(StatementRunner* runner);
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
                          const QString& pattern);
    // The highest number of the prefix in table.field (longest first), empty when none; read
    // through the field's index, however many numbers the table holds.
    QString HighestDocNumber(const QString& field, const QString& table, const QString& prefix);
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
    TxResult Transaction(const std::function<void()>& work);
    static constexpr int TransactionTries = 6;  // when the server undid it
    static constexpr int OrderRestarts = 30;    // when it would have locked out of order
    static constexpr int LostCommitCheckMs = 3000;
    // How often this connection's changes were run again since it was made: after the server
    // undid a try to let another change on (victims), and after a try would have locked a row
    // out of order (orderRestarts). Another thread may read them while a change runs.
    struct RetryCounts {
        int victims = 0;
        int orderRestarts = 0;
    };
    RetryCounts Retries() const { return {m_victimRetries.load(), m_orderRestarts.load()}; }
    // The rows the current transaction has locked (RowLocks).
    LockLedger& Locks() { return m_locks; }
    bool InTransaction() const { return m_txDepth > 0; }
    // The key of the mark the last change begun wrote in its transaction (PostgreSQL; empty
    // elsewhere): present in CommitMarks exactly when that change was committed.
    const QString& ChangeMark() const { return m_txMark; }
    // Runs reads that belong together (no writes) so that they see one state where the database
    // gives one to a transaction: SQLite reads them in one read transaction, which never waits
    // for a writer. PostgreSQL's statements each see what is committed when they start, inside a
    // transaction or not, so there they run as they come and spare two round trips; a change that
    // relies on them checks them again under its locks. Inside a transaction, the work joins it.
    // Throws DbError.
    void ReadTogether(const std::function<void()>& work);

    // "Ls" + operator code, spelt so that two operator codes never name one table ("Admin"
    // and "admin" differ although table names ignore case) and no operator code can change
    // the SQL it is used in. A code too long to be spelt within a table name's 63 characters
    // is named by its digest, so every operator that can log in has a scratch table.
    static QString ScratchTableName(const QString& operatorCode);
    // Makes the operator's scratch table anew, empty, as a temporary table of this connection:
    // no other station or program can see, fill or drop it, and it ends with the connection.
    // columnDefinitions: what CREATE TABLE holds between its parentheses. Throws DbError.
    void CreateScratchTable(const QString& name, const QString& columnDefinitions);
    // Makes a temporary table of this connection the first time it is asked for on the
    // connection (columnDefinitions as for CreateScratchTable); later it runs nothing, the table
    // being there until the connection ends. One whose transaction was rolled back, or that a
    // lost link took, is made again. Throws DbError.
    void KeepTemporaryTable(const QString& name, const QString& columnDefinitions);
    // Whether this connection holds a temporary table of that name made with these column
    // definitions (by CreateScratchTable or KeepTemporaryTable), without asking the database.
    bool HasTemporaryTable(const QString& name, const QString& columnDefinitions) const;
    static bool IsSafeIdentifier(const QString& name);

signals:
    // The link was lost (the database's words), and came back.
    void ConnectionLost(const QString& error);
    void ConnectionRestored();

private:
    // Marks the link lost when the error says the connection failed; true then.
    bool noteFailure(const QSqlError& error);
    // Throws DbError with ConnectionLostText while the link is lost and cannot be opened again.
    void ensureLink();
    void scheduleReconnect();
    bool m_linkLost = false;
    bool m_connected = false;   // ConnectWith opened the link and Disconnect has not closed it
    bool m_commitSent = false;  // the failure came at COMMIT: whether it was committed is unknown
    qint64 m_txId = 0;          // the server's id of the transaction running (PostgreSQL), else 0
    QString m_txServerStart;    // when the server started, as the transaction's BEGIN read it (PostgreSQL)
    QString m_txMark;           // the key of the mark the transaction wrote into CommitMarks; empty: none
    bool m_marksTable = false;  // the site has CommitMarks (PostgreSQL), looked for on each change until found
    qint64 m_marksClearedMs = -1;  // when a change of this connection last cleared the old marks
    static constexpr qint64 MarksClearedEveryMs = 3600 * 1000;
    // Opens the link again and asks the server whether the transaction whose COMMIT the link
    // took with it was committed; lost is the try's failed result.
    TxResult askWhatBecameOfCommit(TxResult lost);
    int m_backOffMs = ReconnectFirstMs;
    qint64 m_nextAttemptMs = 0;
    class QTimer* m_reconnectTimer = nullptr;
    bool ranElsewhere(const QString& sql, const SqlParams& params, QSqlQuery& query);
    StatementRunner* m_runner = nullptr;
    std::function<void(const QString&)> m_afterStatement;
    QHash<QString, QSqlQuery> m_handedBack;  // RunKept's rows while a runner is set
    QSqlQuery& keptStatement(const QString& sql);
    // The draw's statement for a table's field and a pattern width, built once.
    const QString& drawStatementText(const QString& table, const QString& field, int width, bool bounded);
    // A draw from the series' row as this connection last left it (counter: the row's Counter then);
    // the number drawn, or empty when the row has changed since or the number is taken.
    QString drawFromKnownRow(const QString& table, const QString& field, const QString& series,
                             const QString& prefix, int width, qint64 counter);
    // Whether a draw from the known row looks for a number above the one it draws, and how far.
    enum class HigherNumbers { NotLooked, BelowTheNextPrefix, Unbounded };
    const QString& knownRowDrawText(const QString& table, const QString& field, HigherNumbers higher);
    QHash<QString, QString> m_drawStatements;
    // By series, prefix and width: the series' Counter as this connection's last draw left it. A
    // hint only: a draw from it changes the row only where the row still holds it.
    QHash<QString, qint64> m_knownSeries;
    QHash<QString, QSqlQuery> m_keptStatements;  // RunKept's and NextDocNumber's, prepared once
    // The temporary tables made on this connection, by name, with their column definitions; those
    // the transaction running made or made anew count from its commit. A table made anew is
    // forgotten before its drop: should that transaction be rolled back, the old table the database
    // brings back is not known here, and is made again when next asked for.
    QHash<QString, QString> m_temporaryTables;
    QHash<QString, QString> m_temporaryTablesOfTx;
    void noteTemporaryTable(const QString& name, const QString& columnDefinitions);
    // The transaction running has ended, committed or not.
    void settleTemporaryTables(bool committed);
    void prepareAndBind(QSqlQuery& query, const QString& sql, const SqlParams& params);
    void execOrThrow(QSqlQuery& query, const QString& sql);
    [[noreturn]] void throwFailed(const QSqlQuery& query, const QString& sql);
    void refuseIfTransactionAborted() const;
    // Throws DbError when the connection is not open: with ConnectionLostText (and the link
    // marked lost) when the driver closed it under us.
    void refuseIfClosed();
    QString m_connectionName;
    std::unique_ptr<SystemIni> m_ini;
    DbSettings m_settings;
    QSqlDatabase m_db;
    SqlDialect m_dialect{DbKind::Sqlite};
    QString m_lastError;
    int m_txDepth = 0;
    bool m_txAborted = false;  // a PostgreSQL statement failed; the transaction was rolled back
    bool m_victim = false;     // a statement of this try failed because another change went first
    LockLedger m_locks;
    std::atomic<int> m_victimRetries{0}, m_orderRestarts{0};
    TxResult transactionTry(const std::function<void()>& work);
};

// True when the server refused the statement to let another change on: worth running the whole
// transaction again.
bool IsVictimError(const QSqlError& error, DbKind kind);
// The operator's words when the database stayed busy.
inline constexpr QStringView DatabaseBusyText = u"数据库正忙，请稍后重试！";

// The operator's words while the link to the database server is down.
inline constexpr QStringView ConnectionLostText = u"数据库连接出错，请检查网络或数据库服务器！";
// The operator's words for a change whose COMMIT went out as the link was lost: found saved,
// found not saved, or not to be found out (the link stayed down).
inline constexpr QStringView SavedAfterLostLinkText = u"数据库连接中断，经核对：已保存。";
inline constexpr QStringView NotSavedAfterLostLinkText = u"数据库连接中断，经核对：未保存，请重试！";
inline constexpr QStringView MaybeSavedText = u"数据库连接中断，操作可能已经保存，请先核对后再决定是否重做！";
// True when the statement failed because the connection to the server failed or was ended.
bool IsConnectionError(const QSqlError& error, DbKind kind);

// The operator's words for a failed statement (the raw text goes to the log).
QString DatabaseErrorText(const QSqlError& error, DbKind kind);

// The program's data module (set by the program's start-up).
extern TFdm* Fdm;
