#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

// The few places where SQLite and PostgreSQL speak differently. Every other statement
// in the code base is plain SQL that both accept.
enum class DbKind { Sqlite, Postgres };

// How long a session waits on another station's, and how soon its link notices that the other
// end went dead without closing it (a cable pulled, a PC without power). SiteLink holds the
// figures the programs use. 0: no bound.
struct WaitBounds {
    int lockWaitMs = 0;           // a lock another session holds is waited for at most this long
    int idleInTransactionMs = 0;  // the server ends a session left idle this long inside its transaction
    int keepAliveIdleS = 0;       // a link silent this long is probed,
    int keepAliveIntervalS = 0;   // again after this long,
    int keepAliveCount = 0;       // and given up after this many probes unanswered
    int unacknowledgedMs = 0;     // bytes sent and not acknowledged this long end the link
};

class SqlDialect {
public:
    explicit SqlDialect(DbKind kind) : m_kind(kind) {}
    DbKind kind() const { return m_kind; }
    bool isPostgres() const { return m_kind == DbKind::Postgres; }

    // The server's clock as an expression (local time, whole seconds).
    QString now() const;
    // Stands a fixed time in for the server's clock of every connection in this process, or (an
    // invalid time) gives the server's clock back: a test replays the same day and hour anywhere.
    static void SetFixedNow(const QDateTime& now);
    // Whole seconds from a to b (b - a); a and b are SQL expressions.
    QString secondsBetween(const QString& a, const QString& b) const;
    // A date-time expression moved by a number of minutes (an SQL expression).
    QString addMinutes(const QString& dateTime, const QString& minutes) const;
    // The date part of a date-time expression, as a comparable date-time at midnight.
    QString dateOf(const QString& dateTime) const;
    // Length of a text expression in characters.
    QString length(const QString& text) const;
    // Case-insensitive LIKE operator.
    QString likeInsensitive() const;
    // Whether a statement kept prepared is read forward only. Kept statements read small
    // results, again and again. The PostgreSQL driver fetches a forward-only result a row at a
    // time, a server message and a result object per row, which costs more than the whole
    // result in one go; SQLite, the other way round, keeps a copy of every row unless forward only.
    bool keptForwardOnly() const { return !isPostgres(); }
    // Starts a write transaction that other writers wait for. On PostgreSQL it answers, in the
    // same round trip, with one row: the transaction's id, which transactionStatus asks about, the
    // server's start (as serverStart reads it) and, marked, the key of the mark the transaction
    // writes into CommitMarks (a random key of its own; NULL unmarked). Fenced, the row ends with
    // whether the change may write past a restore's fence (SiteFence): false, another session holds
    // the site.
    QString beginWrite(bool marked = false, bool fenced = true) const;
    // Whether beginWrite answers with that row (a second result), and so whether a change can be
    // marked and a lost commit asked about.
    bool beginNamesTransaction() const { return isPostgres(); }
    // Whether the transaction of the one bound id was committed: "committed", "aborted" or
    // "in progress" (PostgreSQL; empty elsewhere, where a link is never lost at the commit). A
    // server that restarted since hands the ids out again: only its start tells that.
    QString transactionStatus() const;
    // When the server started, one row of text (PostgreSQL).
    QString serverStart() const;
    // A row when the mark of the one bound key is there: its transaction was committed (PostgreSQL).
    QString commitMarkFound() const;
    // Deletes at most the bound number of marks older than a day, by their time's index, passing
    // over those another session is deleting (PostgreSQL; empty where no change is marked).
    QString oldCommitMarksCleared() const;
    // The connection's id on the server, one row (PostgreSQL; empty elsewhere), and the statement
    // that stops the statement that connection runs, bound that id.
    QString sessionId() const;
    QString stopSessionStatement() const;
    // The statement that sets the session's side of the bounds (PostgreSQL: the server's keepalives
    // on the link, the lock wait, the end of a session idle in its transaction); empty where a
    // session has none (SQLite, whose connection waits on its file's lock by its busy timeout).
    QString sessionWaits(const WaitBounds& bounds) const;
    // Within a transaction: each lock another session holds is waited for at most ms from here on,
    // then the statement fails as a victim would (isVictimCode); empty where no such bound is set.
    QString lockWaitWithin(int ms) const;
    // A restore's hold on the site (SiteFence). Whether it is a lock on a file beside the site
    // (SQLite), which a change looks at as it begins; else a lock of the server that a change's
    // BEGIN takes shared for its transaction (beginWrite) while the restore's session holds it alone.
    bool fencesSiteByFile() const { return !isPostgres(); }
    // The statements that take the site for the session, waiting at most waitMs for the changes
    // under way (SQLite: the write lock; PostgreSQL: the fence's lock), and the one that gives it back.
    QStringList takeSiteFence(int waitMs) const;
    QString giveSiteFenceBack() const;
    // One row: whether the session of the one bound id still holds the fence (PostgreSQL).
    QString siteFenceHeldBy() const;
    // One row: whether another session holds the fence or waits for it (PostgreSQL).
    QString siteFenceRaised() const;
    // Starts a transaction of reads that see one state; empty where a transaction would not make
    // them see one (PostgreSQL at READ COMMITTED).
    QString beginRead() const;
    // Serialises writers of one series inside a transaction: empty where beginWrite already does.
    QString lockSeries() const;
    // Whether a number is first drawn from the series' row as the connection last left it: where
    // another station drew since, the try costs SQLite a statement, PostgreSQL a round trip.
    bool drawsFromKnownRow() const { return !isPostgres(); }
    // Whether the connection is a link to a server, which can be lost under a running program
    // (the driver may even close it unasked); a SQLite file's connection never is.
    bool hasServerLink() const { return isPostgres(); }
    // Whether a failed statement leaves its transaction refusing every further one until it is
    // rolled back (PostgreSQL); SQLite's transaction goes on.
    bool failedStatementAbortsTransaction() const { return isPostgres(); }
    // Whether a statement that is still stepping through its rows holds its tables against DROP
    // and CREATE (SQLite), so that a read takes its rows in one go.
    bool steppingStatementHoldsTables() const { return !isPostgres(); }
    // Whether the rows a transaction reads are locked one by one (PostgreSQL's FOR UPDATE); a
    // SQLite write transaction holds the whole database instead.
    bool locksSingleRows() const { return isPostgres(); }
    // Whether a running statement is stopped from another connection (PostgreSQL, by the session's
    // id: see stopSessionStatement); SQLite's own connection stops it between its steps.
    bool stopsStatementsFromAnotherConnection() const { return isPostgres(); }
    // Whether the catalogue keeps an unquoted table name in lower case (PostgreSQL); SQLite keeps
    // it as written.
    bool catalogueFoldsUnquotedNames() const { return isPostgres(); }
    // Whether a text column keeps whatever bytes it is given (SQLite); a PostgreSQL server takes
    // only valid text.
    bool textColumnsHoldAnyBytes() const { return !isPostgres(); }
    // Whether the database keeps a write-ahead log beside its file that the program cuts (SQLite).
    bool keepsWriteAheadLogFile() const { return !isPostgres(); }
    // Whether the error code names a transaction that lost to another (deadlock, serialisation,
    // a lock not available; SQLite: busy or locked) and may run again.
    bool isVictimCode(const QString& code) const;
    // Whether the error is the range check on a money or quantity column refusing a value.
    bool isRangeCheckRefusal(const QString& code, const QString& databaseText) const;
    // A text built once for each database, handed out for this one: `build` takes a SqlDialect.
    // Each call site keeps its own pair.
    template <class Build>
    const QString& builtOnce(Build build) const
    {
        static const QString texts[2] = {build(SqlDialect(DbKind::Sqlite)), build(SqlDialect(DbKind::Postgres))};
        return texts[isPostgres() ? 1 : 0];
    }
    // The connection's own temporary table of that name, as DROP TABLE names it, so that a
    // table of the database with the same name is never touched.
    QString temporaryTable(const QString& name) const;
    // Empties the connection's own temporary table of that name (a statement).
    QString emptyTemporaryTable(const QString& name) const;
    // Appended to a SELECT to lock the rows it reads until the transaction ends (see RowLocks.h).
    QString forUpdate() const;
    // The column in the order of its characters' codes, whatever the database's collation: the
    // order rows are locked in, the same as the data module's own comparison of keys.
    QString codeOrder(const QString& column) const;
    // A table or column name read from the catalogue, as a statement may hold it: PostgreSQL's
    // always in double quotes; SQLite's bare when it is a plain name (letters, digits and "_",
    // no keyword), as this system's own names are, else quoted. A quote in it is doubled.
    QString quotedName(const QString& name) const;
    // Column types.
    QString identity() const;  // auto-numbered integer key column
    QString money() const { return QStringLiteral("NUMERIC(18,2)"); }
    QString quantity() const { return QStringLiteral("NUMERIC(18,3)"); }
    QString ratio() const { return QStringLiteral("NUMERIC(18,6)"); }
    QString dateTime() const;
    QString text(int size = 0) const;
    QString integer() const { return QStringLiteral("INTEGER"); }
    QString bit() const { return QStringLiteral("INTEGER"); }
    // A date-time column read back as its wall-time text "yyyy-MM-dd hh:mm:ss": spares the driver
    // turning every TIMESTAMP into a zoned QDateTime. Name it apart from the column: an ORDER BY of
    // the column's name would otherwise order by the text and miss the column's index.
    QString dateTimeAsText(const QString& column) const;
    // Money worked out inside a statement exactly as Money works it out, rounded half away from
    // zero to cents; NULL counts as 0. SQLite keeps decimals as floating point, so there the
    // arithmetic runs on whole thousandths, cents and millionths.
    // quantity x price x percent / 100:
    QString percentOfAmount(const QString& quantity, const QString& price, const QString& percent) const;
    // a decimal of up to six places:
    QString roundedToCents(const QString& decimal) const;
    // The exact sum of a decimal of up to scale places, as a whole number of 10^-scale units
    // (NULL when there is no value). PostgreSQL's decimals are exact, so there the sum is
    // scaled once rather than each value.
    QString sumOfUnits(const QString& decimal, int scale) const;
    // SUM of a decimal of up to scale places, exact: a report's sum over a year of lines reads
    // back as the lines add up. SQLite adds its doubles as whole units, then scales the sum back once.
    QString exactSum(const QString& decimal, int scale) const;
    // The same for a x b, a of up to scaleA places and b of up to scaleB: 10^-(scaleA + scaleB) units.
    QString sumOfProductUnits(const QString& a, int scaleA, const QString& b, int scaleB) const;
    // Does a table of that name exist?
    QString tableExistsQuery() const;  // one bound value: the table name
    // The tables of the database, by name.
    QString tablesQuery() const;
    // The money and quantity columns of a table (name, scale), in table order; one bound value: the
    // table's name as the catalogue spells it.
    QString rangedColumnsQuery() const;
    // The statements that make the database refuse a value outside -bound..bound in the given
    // columns (name, bound) of the table, rows already stored left as they are, every name quoted
    // where it needs it (a site's own "site report" or "order"): a CHECK per column
    // on PostgreSQL, ck_<table>_<column>_range; on SQLite, which cannot add a constraint to a table,
    // one pair of triggers over all of them, `triggerName`_insert and `triggerName`_update.
    QStringList rangeChecks(const QString& table, const QString& triggerName,
                            const QList<std::pair<QString, QString>>& columnBounds) const;

    // Values bound to statements: date-times travel as wall-time text "yyyy-MM-dd hh:mm:ss"
    // (an invalid one as NULL), money as numbers with exactly two decimals.
    QVariant toSql(const QVariant& value) const;
    static QString dateTimeText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

private:
    DbKind m_kind;
};

// A date-time read from either backend (native value or stored text).
QDateTime dateTimeFromSql(const QVariant& v);
