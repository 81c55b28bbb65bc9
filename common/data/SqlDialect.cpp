/*
 * Builds the SQL text that differs between PostgreSQL and SQLite, and converts values on their way
 * into a statement and out of a row. Nothing here runs a statement: callers execute the text they
 * get, and an empty string or list means that the backend has no such step. Names and expressions
 * are pasted into the text as SQL, while a question mark leaves a value for the caller to bind.
 * toSql() prepares values for binding; dateTimeFromSql() and wallTimeFromSql() read date-times
 * back. Decimal arithmetic goes through whole units on SQLite, which computes in doubles, and
 * through NUMERIC on PostgreSQL.
 */
#include "SqlDialect.h"
#include <QRegularExpression>
#include <QSet>
#include "WallTime.h"
#include "DbError.h"
#include "Money.h"
#include <optional>

namespace {
// A sum or product left the money columns: the statement is refused and its change undone.
QString OutOfRangeText() { return AmountOutOfRangeText.toString(); }
}  // namespace

namespace {
// An invalid date-time, which it holds at the start, means that no time is fixed and the
// database's clock counts.
QDateTime& fixedNow()
{
    static QDateTime now;
    return now;
}
}  // namespace

// Milliseconds are cut off, so 12:30:45.678 becomes 12:30:45, because now() speaks in whole
// seconds. An invalid argument gives the clock back to the database.
void SqlDialect::SetFixedNow(const QDateTime& now) { fixedNow() = now.isValid() ? now.addMSecs(-now.time().msec()) : QDateTime(); }

// An expression to paste, not a value to bind. On PostgreSQL the time is that of the transaction's
// start, so statements of one transaction agree on it; SQLite reads the clock anew for each
// statement.
QString SqlDialect::now() const
{
    if (const QDateTime& fixed = fixedNow(); fixed.isValid()) {
        const QString text = fixed.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return isPostgres() ? QStringLiteral("TIMESTAMP '%1'").arg(text) : QStringLiteral("'%1'").arg(text);
    }
    return isPostgres() ? QStringLiteral("LOCALTIMESTAMP(0)")
                        : QStringLiteral("datetime('now','localtime')");
}

// Counts from a to b: 10:00:00 and 10:01:30 give 90, the other way round -90. A NULL on either
// side makes the result NULL. The %s is strftime's own and survives arg(), which replaces a
// percent sign followed by a digit.
QString SqlDialect::secondsBetween(const QString& a, const QString& b) const
{
    if (isPostgres())
        return QStringLiteral("CAST(FLOOR(EXTRACT(EPOCH FROM ((%2) - (%1)))) AS INTEGER)").arg(a, b);
    return QStringLiteral("(CAST(strftime('%s',%2) AS INTEGER) - CAST(strftime('%s',%1) AS INTEGER))").arg(a, b);
}

// The minutes may be an expression too, and a negative number goes back in time. SQLite wants a
// modifier such as '-5 minutes', hence the joined text.
QString SqlDialect::addMinutes(const QString& dateTime, const QString& minutes) const
{
    if (isPostgres()) return QStringLiteral("((%1) + (%2) * INTERVAL '1 minute')").arg(dateTime, minutes);
    return QStringLiteral("datetime(%1, (%2) || ' minutes')").arg(dateTime, minutes);
}

// Gives midnight rather than a bare date, so that the result compares with stored date-times. On
// SQLite these are texts, and '2024-03-05' would sort before '2024-03-05 00:00:00'.
QString SqlDialect::dateOf(const QString& dateTime) const
{
    if (isPostgres()) return QStringLiteral("date_trunc('day', %1)").arg(dateTime);
    return QStringLiteral("datetime(date(%1))").arg(dateTime);
}

QString SqlDialect::length(const QString& text) const
{
    return isPostgres() ? QStringLiteral("char_length(%1)").arg(text) : QStringLiteral("length(%1)").arg(text);
}

// By default SQLite's LIKE ignores case for ASCII letters alone, where ILIKE follows the
// database's locale: accented letters may match differently on the two.
QString SqlDialect::likeInsensitive() const
{
    return isPostgres() ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

namespace {
// The moment the server started, in seconds as text. It changes with a restart, so two readings
// that are equal come from the same run of the server.
const QString PostgresStart = QStringLiteral("CAST(EXTRACT(EPOCH FROM pg_postmaster_start_time()) AS TEXT)");
}  // namespace

namespace {
// The advisory lock of the site's database a restore holds alone (SiteFence): a key of two
// numbers, this system's and the fence's.
constexpr int FenceSpace = 5336940, FenceNumber = 1;
// One text for taking, trying and returning the lock. siteFenceHeldBy() needs the two numbers
// apart and takes them from the same constants, so both must go on describing one key.
const QString FenceKey = QStringLiteral("%1, %2").arg(FenceSpace).arg(FenceNumber);
}  // namespace

// On PostgreSQL the text yields one row: transaction id, server start, mark key or NULL, and with
// fenced a fourth column. A false there is the refusal; the statement itself does not fail, so the
// caller has to read it.
QString SqlDialect::beginWrite(bool marked, bool fenced) const
{
    // Takes the write lock at the start, so that a transaction that reads first is not refused
    // when it comes to write. It returns no row, and marked and fenced change nothing.
    if (!isPostgres()) return QStringLiteral("BEGIN IMMEDIATE");
    // Taken shared until the transaction ends, or refused at once while a restore holds the site
    // or waits for it: the restore's lock waits for the changes under way.
    const QString fence = fenced ? QStringLiteral(", pg_try_advisory_xact_lock_shared(%1)").arg(FenceKey) : QString();
    // txid_current() gives the transaction its id at once; a change writes anyway.
    if (!marked) return QStringLiteral("BEGIN; SELECT txid_current(), %1, CAST(NULL AS TEXT)%2").arg(PostgresStart, fence);
    // The mark is written inside the transaction it stands for, so it outlives it only if the
    // COMMIT took effect. commitMarkFound() relies on this when the answer to a COMMIT was lost.
    return QStringLiteral("BEGIN; WITH mark AS (INSERT INTO CommitMarks (MarkKey, MarkedAt) "
                          "VALUES (CAST(gen_random_uuid() AS TEXT), LOCALTIMESTAMP(0)) RETURNING MarkKey) "
                          "SELECT txid_current(), %1, MarkKey%2 FROM mark")
        .arg(PostgresStart, fence);
}

// The statements must run in this order on one session. SET LOCAL needs the surrounding
// transaction, and its wait bound ends with the COMMIT while the lock stays. On SQLite the open
// write transaction is itself the fence.
QStringList SqlDialect::takeSiteFence(int waitMs) const
{
    if (!isPostgres()) return {QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs), QStringLiteral("BEGIN IMMEDIATE")};
    // Held by the session past the transaction that took it.
    return {QStringLiteral("BEGIN"), QStringLiteral("SET LOCAL lock_timeout = %1").arg(waitMs),
            QStringLiteral("SELECT pg_advisory_lock(%1)").arg(FenceKey), QStringLiteral("COMMIT")};
}

// Must run on the session that took the fence. PostgreSQL counts session locks, so a fence taken
// twice has to be returned twice. On SQLite the ROLLBACK also undoes what was written in the
// fence's transaction.
QString SqlDialect::giveSiteFenceBack() const
{
    return isPostgres() ? QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(FenceKey) : QStringLiteral("ROLLBACK");
}

// Bind the id that sessionId() gave; a row means that this session holds the fence. Sessions still
// waiting are left out by granted, and shared holders by the mode.
QString SqlDialect::siteFenceHeldBy() const
{
    if (!isPostgres()) return {};
    // A key of two numbers shows as classid, objid and objsubid 2.
    return QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND classid = %1 AND objid = %2 "
                          "AND objsubid = 2 AND mode = 'ExclusiveLock' AND granted AND pid = ? "
                          "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")
        .arg(FenceSpace)
        .arg(FenceNumber);
}

// Tests by trying: if the shared lock is granted the answer is false, and the lock stays until the
// transaction ends. Run outside a transaction, it is gone with the statement.
QString SqlDialect::siteFenceRaised() const
{
    return isPostgres() ? QStringLiteral("SELECT NOT pg_try_advisory_xact_lock_shared(%1)").arg(FenceKey) : QString();
}

// Bind the id from the first column of beginWrite(). The answer may be NULL for an id too old for
// the server to remember.
QString SqlDialect::transactionStatus() const
{
    return isPostgres() ? QStringLiteral("SELECT txid_status(?)") : QString();
}

// Uses the same expression as beginWrite()'s second column, so the two texts can be compared as
// they are.
QString SqlDialect::serverStart() const { return isPostgres() ? QStringLiteral("SELECT ") + PostgresStart : QString(); }

// A row proves that the marked transaction was committed. The absence of one says less about an
// old transaction, since oldCommitMarksCleared() removes marks after a day.
QString SqlDialect::commitMarkFound() const
{
    return isPostgres() ? QStringLiteral("SELECT 1 FROM CommitMarks WHERE MarkKey = ?") : QString();
}

// Clears at most the bound number of marks per run. DELETE has no LIMIT on PostgreSQL, hence the
// subquery; SKIP LOCKED lets two sessions clearing at once take different rows instead of waiting
// for each other.
QString SqlDialect::oldCommitMarksCleared() const
{
    return isPostgres() ? QStringLiteral("DELETE FROM CommitMarks WHERE MarkKey IN (SELECT MarkKey FROM CommitMarks "
                                         "WHERE MarkedAt < LOCALTIMESTAMP(0) - INTERVAL '1 day' LIMIT ? FOR UPDATE SKIP LOCKED)")
                        : QString();
}

QString SqlDialect::sessionId() const { return isPostgres() ? QStringLiteral("SELECT pg_backend_pid()") : QString(); }

// Cancels the statement the bound session is running; the session itself lives on.
QString SqlDialect::stopSessionStatement() const
{
    return isPostgres() ? QStringLiteral("SELECT pg_cancel_backend(?)") : QString();
}

// These settings belong to the session, so a new connection needs them again. Lock, idle and
// unacknowledged times are milliseconds, the keep-alive ones seconds: idle 5, interval 2 and count
// 3 give up a silent peer after 5 + 2 x 3 = 11 s.
QString SqlDialect::sessionWaits(const WaitBounds& b) const
{
    if (!isPostgres()) return {};
    return QStringLiteral("SET lock_timeout = %1; SET idle_in_transaction_session_timeout = %2; "
                          "SET tcp_keepalives_idle = %3; SET tcp_keepalives_interval = %4; "
                          "SET tcp_keepalives_count = %5; SET tcp_user_timeout = %6")
        .arg(b.lockWaitMs)
        .arg(b.idleInTransactionMs)
        .arg(b.keepAliveIdleS)
        .arg(b.keepAliveIntervalS)
        .arg(b.keepAliveCount)
        .arg(b.unacknowledgedMs);
}

// Holds until the transaction ends, then the session's own bound is back. It has no effect outside
// a transaction.
QString SqlDialect::lockWaitWithin(int ms) const
{
    return isPostgres() ? QStringLiteral("SET LOCAL lock_timeout = %1").arg(ms) : QString();
}

// On SQLite the transaction makes several reads see one state of the database, fixed at the first
// read and not at the BEGIN.
QString SqlDialect::beginRead() const { return isPostgres() ? QString() : QStringLiteral("BEGIN"); }

QString SqlDialect::emptyTemporaryTable(const QString& name) const
{
    // PostgreSQL never vacuums a temporary table: rows deleted again and again would pile up and
    // slow every later statement on it, where a truncate gives the table fresh storage.
    return (isPostgres() ? QStringLiteral("TRUNCATE %1") : QStringLiteral("DELETE FROM %1")).arg(temporaryTable(name));
}

// Tells whether the statement lost to another session, so that its transaction can be run again.
// PostgreSQL's codes are deadlock, serialization failure and lock not available. For SQLite 517
// counts as busy, as 517 & 0xff is 5; a code that is no number becomes 0 and is no victim.
bool SqlDialect::isVictimCode(const QString& code) const
{
    if (isPostgres()) return code == u"40P01" || code == u"40001" || code == u"55P03";
    const int primary = code.toInt() & 0xff;  // extended result codes keep it in the low byte
    return primary == 5 || primary == 6;       // busy, locked
}

// Recognises the refusals of what rangeChecks() creates, by the constraint's name ending or the
// trigger's message: change the texts in both places together. The PostgreSQL code alone would not
// do, since other CHECK constraints raise it too.
bool SqlDialect::isRangeCheckRefusal(const QString& code, const QString& databaseText) const
{
    return isPostgres() ? code == u"23514" && databaseText.contains(u"_range") : databaseText.contains(u"amount out of range");
}

QString SqlDialect::forUpdate() const
{
    return isPostgres() ? QStringLiteral(" FOR UPDATE") : QString();
}

// Orders by bytes on PostgreSQL, as SQLite does by default; otherwise the database's locale would
// decide the order.
QString SqlDialect::codeOrder(const QString& column) const
{
    return isPostgres() ? column + QStringLiteral(" COLLATE \"C\"") : column;
}

// The schema prefix keeps a permanent table of the same name from being hit.
QString SqlDialect::temporaryTable(const QString& name) const
{
    return (isPostgres() ? QStringLiteral("pg_temp.") : QStringLiteral("temp.")) + name;
}

// Two names with the same hash share a lock, which costs a wait but no correctness. Keys of one
// number are apart from keys of two, so this cannot collide with the site fence.
QString SqlDialect::lockSeries() const
{
    // SQLite's BEGIN IMMEDIATE already holds the only write lock; PostgreSQL takes a
    // transaction-scoped advisory lock keyed by the series name (one bound value).
    return isPostgres() ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))") : QString();
}

QString SqlDialect::dateTimeAsText(const QString& column) const
{
    // SQLite keeps date-times as that text already.
    return isPostgres() ? QStringLiteral("CAST(%1 AS TEXT)").arg(column) : column;
}

namespace {
// SQLite: a stored decimal as a whole number of 10^-scale units.
QString sqliteUnits(const QString& decimal, int scale)
{
    // ROUND must come before the CAST, which truncates: 0.29 * 100 is 28.999999999999996 as a
    // double and would become 28. NULL counts as 0. The 1 in the text followed by scale zeros
    // makes the factor.
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 1%2) AS INTEGER)").arg(decimal, QString(scale, u'0'));
}

// SQLite: numerator / denominator (an even positive whole number), rounded half away from zero.
QString sqliteRoundDiv(const QString& numerator, const QString& denominator)
{
    // Integer division cuts towards zero, so half the denominator is added first with the
    // numerator's sign: 125000 / 10000 gives 13 and -125000 gives -13. The denominator is pasted
    // without brackets and must be a plain number.
    return QStringLiteral("((%1) + CASE WHEN (%1) < 0 THEN -(%2 / 2) ELSE %2 / 2 END) / %2").arg(numerator, denominator);
}
}  // namespace

namespace {
QString powerOfTen(int scale) { return u'1' + QString(scale, u'0'); }
// Unlike sqliteUnits(), leaves NULL as NULL, so that SUM skips it.
QString wholeUnits(const QString& decimal, int scale)
{
    return QStringLiteral("CAST(ROUND((%1) * %2) AS BIGINT)").arg(decimal, powerOfTen(scale));
}
}  // namespace

// SQLite rounds each row to whole units before adding, so errors of doubles cannot pile up;
// PostgreSQL adds exactly and rounds once. They agree while values have no more than scale
// decimals: 0.005 twice at scale 2 gives 2 on SQLite but 1 on PostgreSQL. Without rows the result
// is NULL.
QString SqlDialect::sumOfUnits(const QString& decimal, int scale) const
{
    if (isPostgres()) return QStringLiteral("CAST(SUM(%1) * %2 AS BIGINT)").arg(decimal, powerOfTen(scale));
    return QStringLiteral("SUM(%1)").arg(wholeUnits(decimal, scale));
}

QString SqlDialect::exactSum(const QString& decimal, int scale) const
{
    if (isPostgres()) return QStringLiteral("SUM(%1)").arg(decimal);
    // The .0 forces a real division: 1999 / 100.0 is 19.99, where 1999 / 100 would be 19.
    return QStringLiteral("(%1 / %2.0)").arg(sumOfUnits(decimal, scale), powerOfTen(scale));
}

QString SqlDialect::sumOfProductUnits(const QString& a, int scaleA, const QString& b, int scaleB) const
{
    if (isPostgres())
        return QStringLiteral("CAST(SUM((%1) * (%2)) * %3 AS BIGINT)").arg(a, b, powerOfTen(scaleA + scaleB));
    return QStringLiteral("SUM(%1 * %2)").arg(wholeUnits(a, scaleA), wholeUnits(b, scaleB));
}

// A NULL operand counts as 0, so the result is 0 and not NULL. The percent is given as 10 for 10%.
QString SqlDialect::percentOfAmount(const QString& quantity, const QString& price, const QString& percent) const
{
    if (isPostgres())
        return QStringLiteral("ROUND(COALESCE(%1, 0) * COALESCE(%2, 0) * COALESCE(%3, 0) * 0.01, 2)")
            .arg(quantity, price, percent);
    // thousandths x cents x millionths / 10^11 cents. The product of all three may pass 64 bits,
    // so cents x millionths is split at 10^11 first: the whole part times the thousandths is exact,
    // and only the remainder's share needs rounding (both parts carry the same sign).
    const QString thousandths = sqliteUnits(quantity, 3);
    // For 1.500 x 19.99 at 10%: 1999 * 10000000 = 19990000000, whose whole part by 10^11 is 0. The
    // remainder times 1500 is 29985000000000, which divided by 10^11 rounds from 299.85 to 300
    // cents, or 3.00.
    const QString product = QStringLiteral("(%1 * %2)").arg(sqliteUnits(price, 2), sqliteUnits(percent, 6));
    const QString split = QStringLiteral("100000000000");
    // The lone % is SQLite's remainder operator; arg() leaves it alone because no digit follows.
    return QStringLiteral("((%1 * (%2 / %3) + %4) / 100.0)")
        .arg(thousandths, product, split, sqliteRoundDiv(QStringLiteral("%1 * (%2 % %3)").arg(thousandths, product, split), split));
}

// SQLite goes through millionths first, which repairs the double: 1.005 is stored slightly too
// low, yet becomes 1005000, then (1005000 + 5000) / 10000 = 101 cents, or 1.01.
QString SqlDialect::roundedToCents(const QString& decimal) const
{
    if (isPostgres()) return QStringLiteral("ROUND(COALESCE(%1, 0), 2)").arg(decimal);
    return QStringLiteral("(%1 / 100.0)").arg(sqliteRoundDiv(sqliteUnits(decimal, 6), QStringLiteral("10000")));
}

namespace {
// The words must stand in upper case, as the name is raised before the lookup. A keyword absent
// from the list would reach SQLite unquoted.
bool isSqliteKeyword(const QString& name)
{
    static const QSet<QString> keywords = [] {
        const char* const words[] = {
            "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ALWAYS", "ANALYZE", "AND", "AS", "ASC", "ATTACH",
            "AUTOINCREMENT", "BEFORE", "BEGIN", "BETWEEN", "BY", "CASCADE", "CASE", "CAST", "CHECK", "COLLATE",
            "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE",
            "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATABASE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC",
            "DETACH", "DISTINCT", "DO", "DROP", "EACH", "ELSE", "END", "ESCAPE", "EXCEPT", "EXCLUDE", "EXCLUSIVE",
            "EXISTS", "EXPLAIN", "FAIL", "FILTER", "FIRST", "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL",
            "GENERATED", "GLOB", "GROUP", "GROUPS", "HAVING", "IF", "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED",
            "INITIALLY", "INNER", "INSERT", "INSTEAD", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "KEY", "LAST",
            "LEFT", "LIKE", "LIMIT", "MATCH", "MATERIALIZED", "NATURAL", "NO", "NOT", "NOTHING", "NOTNULL", "NULL",
            "NULLS", "OF", "OFFSET", "ON", "OR", "ORDER", "OTHERS", "OUTER", "OVER", "PARTITION", "PLAN", "PRAGMA",
            "PRECEDING", "PRIMARY", "QUERY", "RAISE", "RANGE", "RECURSIVE", "REFERENCES", "REGEXP", "REINDEX",
            "RELEASE", "RENAME", "REPLACE", "RESTRICT", "RETURNING", "RIGHT", "ROLLBACK", "ROW", "ROWS",
            "SAVEPOINT", "SELECT", "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TIES", "TO", "TRANSACTION",
            "TRIGGER", "UNBOUNDED", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW", "VIRTUAL",
            "WHEN", "WHERE", "WINDOW", "WITH", "WITHOUT"};
        QSet<QString> set;
        for (const char* w : words) set.insert(QString::fromLatin1(w));
        return set;
    }();
    return keywords.contains(name.toUpper());
}
}  // namespace

// PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so there the name
// must have the stored spelling, case included. Inner quotes are doubled: a"b becomes "a""b".
QString SqlDialect::quotedName(const QString& name) const
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!isPostgres() && plain.match(name).hasMatch() && !isSqliteKeyword(name)) return name;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// BY DEFAULT lets an INSERT bring its own number, though that does not advance PostgreSQL's
// sequence. AUTOINCREMENT keeps SQLite from giving out the number of a deleted row again.
QString SqlDialect::identity() const
{
    return isPostgres() ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                        : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString SqlDialect::dateTime() const
{
    return isPostgres() ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("TEXT");
}

// A size of 0 or less means no limit. SQLite gets no limit at all, so a text too long for
// PostgreSQL is accepted there.
QString SqlDialect::text(int size) const
{
    if (isPostgres() && size > 0) return QStringLiteral("VARCHAR(%1)").arg(size);
    return QStringLiteral("TEXT");
}

// Finds views as well as tables, in whatever case the bound name is written; tablesQuery() lists
// tables alone.
QString SqlDialect::tableExistsQuery() const
{
    if (isPostgres())
        return QStringLiteral("SELECT 1 FROM information_schema.tables "
                              "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)");
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)");
}

// The escape makes the underscore literal; unescaped it would match any character and also hide a
// table whose name merely starts with sqlite.
QString SqlDialect::tablesQuery() const
{
    return isPostgres() ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                         "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                         "ORDER BY table_name")
                        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name");
}

// Each row is a column's name and its number of decimals, in table order. The ELSE 3 holds because
// the WHERE admits just the two types. SQLite compares the declared type as text, so NUMERIC(18,
// 2) with a space is not found.
QString SqlDialect::rangedColumnsQuery() const
{
    return isPostgres() ? QStringLiteral("SELECT column_name, numeric_scale FROM information_schema.columns "
                                         "WHERE table_schema = current_schema() AND table_name = ? "
                                         "AND data_type = 'numeric' AND numeric_precision = 18 "
                                         "AND numeric_scale IN (2, 3) ORDER BY ordinal_position")
                        : QStringLiteral("SELECT name, CASE upper(type) WHEN 'NUMERIC(18,2)' THEN 2 ELSE 3 END "
                                         "FROM pragma_table_info(?) "
                                         "WHERE upper(type) IN ('NUMERIC(18,2)', 'NUMERIC(18,3)') ORDER BY cid");
}

// The bound is pasted as a number without sign and used both ways: 100 allows -100 to 100.
// PostgreSQL gets a constraint per column, and NOT VALID spares the rows already there from the
// check. SQLite cannot add a CHECK to an existing table, so triggers do the work; columnBounds
// must not be empty there, as WHEN needs a condition.
QStringList SqlDialect::rangeChecks(const QString& table, const QString& triggerName,
                                    const QList<std::pair<QString, QString>>& columnBounds) const
{
    QStringList statements;
    if (isPostgres()) {
        for (const auto& [column, bound] : columnBounds)
            statements << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (%3 BETWEEN -%4 AND %4) NOT VALID")
                              .arg(quotedName(table), quotedName(QStringLiteral("ck_%1_%2_range").arg(table.toLower(), column)),
                                   quotedName(column), bound);
        return statements;
    }
    QStringList outside;
    // A NULL value makes the comparison NULL, which does not fire the trigger, just as it passes a
    // CHECK.
    for (const auto& [column, bound] : columnBounds)
        outside << QStringLiteral("NEW.%1 NOT BETWEEN -%2 AND %2").arg(quotedName(column), bound);
    // A SQLite trigger answers to one event, so the table gets two, their names ending in _insert
    // and _update.
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString kind = QString::fromLatin1(event);
        statements << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 "
                                     "BEGIN SELECT RAISE(ABORT, 'amount out of range'); END")
                          .arg(quotedName(triggerName + u'_' + kind.toLower()), kind, quotedName(table),
                               outside.join(QStringLiteral(" OR ")));
    }
    return statements;
}

// Amounts and quantities go to PostgreSQL as decimal text, which its NUMERIC columns take exactly,
// and to SQLite as doubles. One out of range throws here, before the statement runs.
QVariant SqlDialect::toSql(const QVariant& value) const
{
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money m = value.value<Money>();
        if (!m.inRange()) throw DbError(OutOfRangeText(), QStringLiteral("an amount beyond the money columns was bound"));
        return isPostgres() ? QVariant(m.toString()) : QVariant(double(m.cents()) / 100.0);
    }
    if (value.metaType() == QMetaType::fromType<Quantity>()) {
        const Quantity q = value.value<Quantity>();
        if (!q.inRange()) throw DbError(OutOfRangeText(), QStringLiteral("a quantity beyond the quantity columns was bound"));
        return isPostgres() ? QVariant(q.toString()) : QVariant(double(q.thousandths()) / 1000.0);
    }
    // Has to come before the conversions below: a null flag would otherwise be bound as 0 instead
    // of NULL.
    if (value.isNull()) return value;
    // Flags are integer columns on both backends.
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
    // Date-times are the station's wall time, bound as text on both backends. A QDateTime handed
    // to the PostgreSQL driver travels as an instant and lands in a TIMESTAMP column converted to
    // the server session's zone, which is not the zone the station and ServerNow speak.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A variant that is not null can still hold an invalid date-time; it is bound as a NULL of
        // text type, not as an empty text.
        return dt.isValid() ? QVariant(dateTimeText(dt)) : QVariant(QMetaType::fromType<QString>());
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate day = value.toDate();
        // A date is bound as its midnight, in the same text form as a date-time, so that the two
        // compare.
        return day.isValid() ? QVariant(dateTimeText(QDateTime(day, QTime(0, 0))))
                             : QVariant(QMetaType::fromType<QString>());
    }
    return value;
}

namespace {
// "yyyy-MM-dd", optionally followed by " hh:mm", ":ss" and ".zzz" (or "T" for the space), as
// the databases hand date-times back as text; read digit by digit, since the format parser
// costs more than the rest of reading a row. Nothing for any other text.
std::optional<QDateTime> isoWallTime(QStringView s, Qt::TimeSpec zone = Qt::LocalTime)
{
    // Gives -1 when a character is missing or no digit, a value that digits cannot produce.
    const auto number = [&](qsizetype at, qsizetype digits) {
        int n = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (i >= s.size() || !s[i].isDigit()) return -1;
            n = n * 10 + s[i].digitValue();
        }
        return n;
    };
    const auto is = [&](qsizetype at, char c) { return at < s.size() && s[at] == QLatin1Char(c); };
    // The lengths of a date alone, then with minutes, seconds and milliseconds. A text of another
    // length is left to the caller.
    if (s.size() != 10 && s.size() != 16 && s.size() != 19 && s.size() != 23) return std::nullopt;
    if (!is(4, '-') || !is(7, '-')) return std::nullopt;
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    if (!day.isValid()) return std::nullopt;
    if (s.size() == 10) return QDateTime(day, QTime(0, 0), zone);
    if ((!is(10, ' ') && !is(10, 'T')) || !is(13, ':')) return std::nullopt;
    // With 16 characters there are no seconds and 0 is right; a longer text without its colon
    // gives -1 and is refused below.
    const int seconds = s.size() >= 19 && is(16, ':') ? number(17, 2) : (s.size() == 16 ? 0 : -1);
    const int millis = s.size() == 23 && is(19, '.') ? number(20, 3) : (s.size() == 23 ? -1 : 0);
    const QTime time(number(11, 2), number(14, 2), seconds, millis);
    if (seconds < 0 || millis < 0 || !time.isValid()) return std::nullopt;
    return QDateTime(day, time, zone);
}
}  // namespace

// Keeps the fields as read and labels them UTC without converting: 02:30 stays 02:30. Differences
// between such times therefore ignore daylight saving, and an hour skipped by the local clock
// remains a valid time.
QDateTime wallTimeFromSql(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QString)
        if (const std::optional<QDateTime> dt = isoWallTime(v.toString().trimmed(), Qt::UTC)) return *dt;
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    const QDateTime local = dateTimeFromSql(v);
    return local.isValid() ? QDateTime(local.date(), local.time(), Qt::UTC) : QDateTime();
}

// Gives local time. NULL and unreadable text both come back as an invalid QDateTime, with no error
// raised, so callers test isValid().
QDateTime dateTimeFromSql(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDateTime) {
        // A TIMESTAMP column holds wall time without zone: keep the fields as read, whatever zone
        // the driver tagged them with.
        const QDateTime dt = v.toDateTime();
        return dt.timeSpec() == Qt::LocalTime ? dt : QDateTime(dt.date(), dt.time());
    }
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (const std::optional<QDateTime> dt = isoWallTime(s)) return *dt;
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    return {};
}
