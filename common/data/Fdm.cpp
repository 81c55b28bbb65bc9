#include "Fdm.h"
#include "EventsWithinWork.h"
#include "DocNumber.h"
#include "LikePattern.h"
#include "WriteAheadLog.h"
#include "PostgresEnvironment.h"
#include "RowLocks.h"
#include <QCryptographicHash>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <algorithm>

TFdm* Fdm = nullptr;

namespace {
QAtomicInt connectionCounter;

qint64 steadyMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

QString withTrailingSeparator(QString dir)
{
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}
}  // namespace

TFdm::TFdm(const QString& exeDir, QObject* parent)
    : QObject(parent)
{
    ExeDir = withTrailingSeparator(exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : exeDir);
    m_ini = std::make_unique<SystemIni>(ExeDir + QStringLiteral("System.ini"));
    ComputerName = QHostInfo::localHostName().left(128);
    m_settings = DbSettings::read(*m_ini);
    m_connectionName = QStringLiteral("ADOCon-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

TFdm::~TFdm()
{
    Disconnect();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName)) QSqlDatabase::removeDatabase(m_connectionName);
}

QString TFdm::SqliteFilePath(const DbSettings& s) const
{
    QString name = s.database.trimmed();
    if (name.isEmpty()) name = QStringLiteral("Qol");
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".db");
    return QDir::isAbsolutePath(name) ? name : ExeDir + name;
}

bool TFdm::Connect()
{
    return ConnectWith(DbSettings::read(*m_ini));
}

bool TFdm::ConnectWith(const DbSettings& settings)
{
    Disconnect();
    m_settings = settings;
    m_dialect = SqlDialect(settings.kind);
    m_lastError.clear();
    const bool postgres = settings.kind == DbKind::Postgres;
    if (m_db.isValid() && m_db.driverName() != (postgres ? u"QPSQL" : u"QSQLITE")) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_connectionName);
    if (!m_db.isValid()) {
        m_lastError = tr("数据库驱动不可用：%1").arg(postgres ? u"QPSQL" : u"QSQLITE");
        return false;
    }
    QString path;
    if (!postgres) {
        path = SqliteFilePath(settings);
        // A new database file, like System.ini, is for this account's eyes only (SQLite gives
        // its journal files the same mode).
        if (!QFileInfo::exists(path)) {
            QFile created(path);
            created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    if (!OpenSiteConnection(m_db, settings, path, m_lastError)) return false;
    ADOQpub = QSqlQuery(m_db);
    ADOQdh = QSqlQuery(m_db);
    ADOQpub1 = QSqlQuery(m_db);
    ADOQpub2 = QSqlQuery(m_db);
    ServerIsLocal = postgres ? IsLocalServer(settings.server.trimmed(), ComputerName) : true;
    m_connected = true;
    if (m_linkLost) {
        m_linkLost = false;
        m_backOffMs = ReconnectFirstMs;
        if (m_reconnectTimer) m_reconnectTimer->stop();
        qInfo("database: the link to the server is back");
        emit ConnectionRestored();
    }
    return true;
}

bool TFdm::OpenSiteConnection(QSqlDatabase& db, const DbSettings& settings, const QString& sqliteFile, QString& error)
{
    const bool postgres = settings.kind == DbKind::Postgres;
    if (postgres) {
        ForgetStationPostgresSettings();
        const QString host = settings.server.trimmed();
        db.setHostName(host.isEmpty() || host == u"." ? QStringLiteral("localhost") : host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.database.trimmed());
        db.setUserName(settings.user.trimmed());
        db.setPassword(settings.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    } else {
        db.setDatabaseName(sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery probe(db);
    // A change is told saved once its commit is on the server's disk, whatever the server's own
    // setting: a crash of the server then never takes a change the till showed as saved.
    const QStringList setup = postgres
        ? QStringList{QStringLiteral("SET client_min_messages TO WARNING; SET synchronous_commit TO on")}
        : QStringList{QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA foreign_keys=ON"),
                      QStringLiteral("PRAGMA synchronous=NORMAL")};
    for (const QString& sql : setup) {
        if (!probe.exec(sql)) {
            qWarning("database: %s: %s", qPrintable(db.databaseName()), qPrintable(probe.lastError().text()));
            error = postgres ? probe.lastError().text()
                             : tr("数据库文件无法打开（不是有效的数据库文件）：%1").arg(db.databaseName());
            probe = QSqlQuery();
            db.close();
            return false;
        }
    }
    return true;
}

bool TFdm::noteFailure(const QSqlError& error)
{
    // The driver closes a connection it finds broken, at times without a word of why.
    const bool closedUnderUs = m_connected && m_dialect.hasServerLink() && !m_db.isOpen();
    if (!IsConnectionError(error, m_dialect.kind()) && !closedUnderUs) return false;
    if (!m_linkLost) {
        m_linkLost = true;
        m_backOffMs = ReconnectFirstMs;
        m_nextAttemptMs = 0;  // the first try at once: the server may well be there again
        qInfo("database: the link to the server was lost: %s", qPrintable(error.text()));
        emit ConnectionLost(error.text());
        scheduleReconnect();
    }
    return true;
}

void TFdm::scheduleReconnect()
{
    // Without an event loop (a thread of its own) the link comes back at the next statement.
    if (QThread::currentThread() != thread() || !thread()->eventDispatcher()) return;
    if (!m_reconnectTimer) {
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setSingleShot(true);
        connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
            if (!m_linkLost) return;
            if (m_txDepth > 0) scheduleReconnect();
            else RestoreConnection();
        });
    }
    m_reconnectTimer->start(int(std::clamp<qint64>(m_nextAttemptMs - steadyMs(), m_backOffMs, ReconnectLongestMs)));
}

bool TFdm::RestoreConnection(bool ignoringBackOff)
{
    if (!m_linkLost) return true;
    if (m_txDepth > 0) return false;
    const qint64 now = steadyMs();
    if (!ignoringBackOff && now < m_nextAttemptMs) return false;
    const DbSettings settings = m_settings;
    if (ConnectWith(settings)) return true;
    m_nextAttemptMs = now + m_backOffMs;
    m_backOffMs = std::min(m_backOffMs * 2, ReconnectLongestMs);
    scheduleReconnect();
    return false;
}

void TFdm::ensureLink()
{
    if (!m_linkLost && m_connected && !m_db.isOpen()) noteFailure(QSqlError());
    if (m_linkLost && !RestoreConnection())
        throw DbError(ConnectionLostText.toString(), QStringLiteral("no link to the database server: ") + m_lastError);
}

void TFdm::Disconnect()
{
    m_connected = false;
    m_keptStatements.clear();
    m_knownSeries.clear();
    m_temporaryTables.clear();
    m_temporaryTablesOfTx.clear();
    ADOQpub = QSqlQuery();
    ADOQdh = QSqlQuery();
    ADOQpub1 = QSqlQuery();
    ADOQpub2 = QSqlQuery();
    m_txDepth = 0;
    m_txAborted = false;
    m_marksTable = false;  // another database may come next
    if (m_db.isValid() && m_db.isOpen()) m_db.close();
}

bool TFdm::IsConnected() const { return m_db.isValid() && m_db.isOpen(); }

void TFdm::refuseIfClosed()
{
    if (m_db.isOpen()) return;
    // The driver finds a broken connection closed as it reads, also after a statement that
    // went through (the server ended the session just then): inside a transaction, where no
    // statement opens the link first, that is a lost link, and the change runs again on a new one.
    if (noteFailure(QSqlError()))
        throw DbError(ConnectionLostText.toString(), QStringLiteral("the driver found the connection to the server broken"));
    throw DbError(tr("数据库未连接"));
}

void TFdm::refuseIfTransactionAborted() const
{
    if (m_txDepth > 0 && m_txAborted)
        throw DbError(m_linkLost ? ConnectionLostText.toString() : tr("数据库操作失败！"),
                      QStringLiteral("statement after a failed one in the same transaction"));
}

void TFdm::throwFailed(const QSqlQuery& query, const QString& sql)
{
    const QSqlError error = query.lastError();
    const QString detail = error.text() + QStringLiteral("\n") + sql;
    qWarning("database: %s", qPrintable(detail));
    const bool lost = noteFailure(error);
    if (m_txDepth > 0 && IsVictimError(error, m_dialect.kind())) m_victim = true;
    // PostgreSQL refuses every further statement of a transaction after a failed one, also
    // the DEALLOCATE of the prepared statements that the unwinding frees: rolled back here,
    // they are freed on the way out instead of staying on the server for the whole session.
    // A lost link took the transaction with it.
    if (m_txDepth > 0 && m_dialect.failedStatementAbortsTransaction() && !m_txAborted) {
        m_txAborted = true;
        QSqlQuery rollback(m_db);
        if (!lost && !rollback.exec(QStringLiteral("ROLLBACK")))
            qWarning("database: rollback failed: %s", qPrintable(rollback.lastError().text()));
    }
    throw DbError(DatabaseErrorText(error, m_dialect.kind()), detail);
}

void TFdm::prepareAndBind(QSqlQuery& query, const QString& sql, const SqlParams& params)
{
    if (query.driver() == nullptr) throw DbError(tr("数据库未连接"));
    refuseIfClosed();
    refuseIfTransactionAborted();
    query.finish();
    if (!query.prepare(sql)) throwFailed(query, sql);
    for (const QVariant& v : params) query.addBindValue(m_dialect.toSql(v));
}

void TFdm::execOrThrow(QSqlQuery& query, const QString& sql)
{
    if (!query.exec()) throwFailed(query, sql);
}

void TFdm::Open(QSqlQuery& query, const QString& sql, const SqlParams& params)
{
    if (m_txDepth == 0) ensureLink();
    if (params.isEmpty()) {
        refuseIfClosed();
        refuseIfTransactionAborted();
        query.finish();
        if (!query.exec(sql)) throwFailed(query, sql);
    } else {
        prepareAndBind(query, sql, params);
        execOrThrow(query, sql);
    }
    // An SQLite statement that is still stepping locks its tables against DROP and CREATE;
    // reading every row up front releases it (the rows stay in the query's cache).
    if (m_dialect.steppingStatementHoldsTables() && query.isSelect() && !query.isForwardOnly() && query.last()) {
        query.first();
        query.previous();
    }
}

QSqlQuery TFdm::Run(const QString& sql, const SqlParams& params)
{
    QSqlQuery query(m_db);
    if (m_runner && ranElsewhere(sql, params, query)) return query;
    Open(query, sql, params);
    if (m_afterStatement) m_afterStatement(sql);
    return query;
}

bool TFdm::ranElsewhere(const QString& sql, const SqlParams& params, QSqlQuery& query)
{
    if (m_txDepth > 0) return false;
    ensureLink();
    refuseIfClosed();
    SqlParams bound;
    bound.reserve(params.size());
    for (const QVariant& v : params) bound.append(m_dialect.toSql(v));
    if (!m_runner->Run(sql, bound, query)) return false;
    if (!query.isActive()) throwFailed(query, sql);
    return true;
}

void TFdm::SetStatementRunner(StatementRunner* runner)
{
    m_runner = runner;
    if (!runner) m_handedBack.clear();
}

QSqlQuery& TFdm::RunKept(const QString& sql, const SqlParams& params)
{
    if (m_runner) {
        QSqlQuery& handed = m_handedBack[sql];
        if (ranElsewhere(sql, params, handed)) return handed;
    }
    if (m_txDepth == 0) ensureLink();
    refuseIfTransactionAborted();
    QSqlQuery& query = keptStatement(sql);
    query.finish();
    for (int i = 0; i < params.size(); ++i) query.bindValue(i, m_dialect.toSql(params.at(i)));
    if (!query.exec()) {
        const QSqlQuery failed = std::move(query);
        m_keptStatements.remove(sql);  // prepared again next time, also after a lost connection
        throwFailed(failed, sql);
    }
    return query;
}

QVariant TFdm::Scalar(const QString& sql, const SqlParams& params)
{
    QSqlQuery query = Run(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

bool TFdm::TableExists(const QString& table)
{
    return Scalar(m_dialect.tableExistsQuery(), {table}).isValid();
}

bool TFdm::QueryHasRows(const QString& sql, const SqlParams& params)
{
    Open(ADOQpub, sql, params);
    return ADOQpub.first();
}

bool TFdm::OpenAndLocate(QSqlQuery& query, const QString& sql, const QString& keyField,
                         const QString& keyValue, const SqlParams& params)
{
    Open(query, sql, params);
    if (!query.first()) return false;
    if (!keyValue.trimmed().isEmpty()) {
        bool found = false;
        do {
            if (query.value(keyField).toString() == keyValue) { found = true; break; }
        } while (query.next());
        if (!found) query.first();
    }
    return true;
}

bool TFdm::ExecQuery(QSqlQuery& query, const QString& sql, const SqlParams& params)
{
    try {
        Open(query, sql, params);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void TFdm::OpenNumberQuery(const QString& sql, const SqlParams& params)
{
    Open(ADOQdh, sql, params);
}

namespace {
// The counter of a number: the digits behind the prefix. Throws DbError when they are not digits.
qint64 counterOf(const QString& number, const QString& prefix)
{
    const QString tail = number.mid(prefix.length());
    bool ok = !tail.isEmpty();
    for (const QChar c : tail) ok = ok && c >= u'0' && c <= u'9';
    const qint64 counter = ok ? tail.toLongLong(&ok) : 0;
    if (!ok) throw DbError(TFdm::tr("单据编号“%1”的序号不是数字，无法生成新编号").arg(number));
    return counter;
}
}  // namespace

QString TFdm::HighestDocNumber(const QString& field, const QString& table, const QString& prefix)
{
    if (!IsSafeIdentifier(field) || !IsSafeIdentifier(table))
        throw DbError(tr("编号字段或表名无效：%1.%2").arg(table, field));
    // The longest, then the highest: a counter grown past the pattern's width still counts as the highest.
    // Only the prefix's numbers are read, however many numbers of other prefixes sort above it.
    const QString above = AboveEveryStartingWith(prefix);
    const bool bounded = !above.isEmpty();
    SqlParams params{prefix};
    if (bounded) params << above;
    params << StartsWithPattern(prefix);
    OpenNumberQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? %4AND %1 LIKE ? ESCAPE '\\' "
                                   "ORDER BY %3 DESC, %1 DESC LIMIT 1")
                        .arg(field, table, m_dialect.length(field), bounded ? QStringLiteral("AND %1 < ? ").arg(field) : QString()),
                    params);
    if (!ADOQdh.next() || ADOQdh.value(0).isNull()) return {};
    return ADOQdh.value(0).toString().trimmed();
}

namespace {
// True when the table holds a number of the prefix above the series' number in the given column
// (a number written by other means): one step of the field's index from that number on. Bound:
// the prefix's number pattern, and above it, unless unbounded, the least text above the prefix's.
QString higherNumberProbe(const QString& table, const QString& field, const QString& column, bool bounded)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 > NumberSeries.%3 %4AND %2 LIKE ? ESCAPE '\\')")
        .arg(table, field, column, bounded ? QStringLiteral("AND %1 < ? ").arg(field) : QString());
}

// The probe's values after the series' own: the text above the prefix's numbers when there is one,
// then the prefix's pattern.
SqlParams higherNumberValues(const QString& prefix)
{
    SqlParams values;
    if (const QString above = AboveEveryStartingWith(prefix); !above.isEmpty()) values << above;
    values << StartsWithPattern(prefix);
    return values;
}
}  // namespace

const QString& TFdm::drawStatementText(const QString& table, const QString& field, int width, bool bounded)
{
    QString& sql = m_drawStatements[table + u'.' + field + u'/' + QString::number(width) + (bounded ? u'<' : u'*')];
    if (!sql.isEmpty()) return sql;
    const QString counterText = QStringLiteral("CAST(Counter + 2 AS TEXT)");
    const QString nextNumber =
        QStringLiteral("Prefix || CASE WHEN length(%1) >= %2 THEN %1 ELSE substr('%3', 1, %2 - length(%1)) || %1 END")
            .arg(counterText)
            .arg(width)
            .arg(QString(width, u'0'));
    // The third column: the number drawn before is in the table, the new one is not, and no number
    // above it is. Past the pattern's width the numbers of the old width sort above the new ones,
    // so there the draw does not look above.
    sql = QStringLiteral("UPDATE NumberSeries SET Counter = Counter + 1, PreviousNumber = LastNumber, "
                         "LastNumber = NextNumber, NextNumber = %1 WHERE SeriesName = ? AND Prefix = ? "
                         "RETURNING Counter, LastNumber, "
                         "EXISTS (SELECT 1 FROM %2 WHERE %3 = NumberSeries.PreviousNumber) "
                         "AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3 = NumberSeries.LastNumber) "
                         "AND CASE WHEN %4 > ? THEN 1 = 1 ELSE NOT %5 END")
              .arg(nextNumber, table, field, m_dialect.length(QStringLiteral("NumberSeries.LastNumber")),
                   higherNumberProbe(table, field, QStringLiteral("LastNumber"), bounded));
    return sql;
}

const QString& TFdm::knownRowDrawText(const QString& table, const QString& field, HigherNumbers higher)
{
    QString& sql = m_drawStatements[table + u'.' + field + u'/' + QString::number(int(higher))];
    if (sql.isEmpty()) {
        sql = QStringLiteral("UPDATE NumberSeries SET Counter = Counter + 1, PreviousNumber = LastNumber, "
                             "LastNumber = NextNumber, NextNumber = ? WHERE SeriesName = ? AND Prefix = ? "
                             "AND Counter = ? AND NextNumber = ? "
                             "AND EXISTS (SELECT 1 FROM %1 WHERE %2 = NumberSeries.LastNumber) "
                             "AND NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = NumberSeries.NextNumber)")
                  .arg(table, field);
        if (higher != HigherNumbers::NotLooked)
            sql += QStringLiteral(" AND NOT ") +
                   higherNumberProbe(table, field, QStringLiteral("NextNumber"), higher == HigherNumbers::BelowTheNextPrefix);
    }
    return sql;
}

QString TFdm::drawFromKnownRow(const QString& table, const QString& field, const QString& series,
                               const QString& prefix, int width, qint64 counter)
{
    const QString number = DocNumberOf(prefix, counter + 1, width);
    SqlParams values{DocNumberOf(prefix, counter + 2, width), series, prefix, counter, number};
    // Past the pattern's width the numbers of the old width sort above the new ones: not looked at.
    HigherNumbers higher = HigherNumbers::NotLooked;
    if (number.length() <= prefix.length() + width) {
        higher = AboveEveryStartingWith(prefix).isEmpty() ? HigherNumbers::Unbounded : HigherNumbers::BelowTheNextPrefix;
        values += higherNumberValues(prefix);
    }
    QSqlQuery& draw = RunKept(knownRowDrawText(table, field, higher), values);
    const bool drawn = draw.numRowsAffected() == 1;
    draw.finish();
    return drawn ? number : QString();
}

QString TFdm::NextDocNumber(const QString& field, const QString& table, const QString& prefix,
                            const QString& pattern)
{
    if (!IsSafeIdentifier(field) || !IsSafeIdentifier(table))
        throw DbError(tr("编号字段或表名无效：%1.%2").arg(table, field));
    if (!InTransaction()) {
        // Nothing is kept: the caller only looks at the number.
        const QString highest = HighestDocNumber(field, table, prefix);
        return highest.isEmpty() ? prefix + pattern : DocNumberOf(prefix, counterOf(highest, prefix) + 1, pattern.length());
    }
    LockBeforeNumberSeries(*this);
    // Inside a transaction the series' row in NumberSeries holds the last number drawn and the
    // next one, so that a draw is one statement on one row however long the series is: it moves
    // the row on by one (locking it) and tells whether the number drawn before is still in the
    // table and the new one is not. Otherwise (a row deleted, a number written by other means,
    // another station's draw committed while this one waited) the series is read again.
    const QString series = table.toLower() + u'.' + field.toLower();
    const int width = int(pattern.length());
    // First from the series' row as this connection's last draw left it: while no other station
    // has drawn since and nothing undid that draw, one update that only tells whether it changed
    // the row draws the number, at less cost to SQLite than one that hands the row back.
    const bool fromKnownRow = m_dialect.drawsFromKnownRow();
    const QString known = fromKnownRow ? series + u'/' + prefix + u'/' + QString::number(width) : QString();
    auto remember = [&](qint64 counter) {
        if (fromKnownRow) m_knownSeries.insert(known, counter);
    };
    if (fromKnownRow) {
        if (const auto counter = m_knownSeries.constFind(known); counter != m_knownSeries.cend()) {
            const qint64 last = *counter;
            const QString number = drawFromKnownRow(table, field, series, prefix, width, last);
            if (!number.isEmpty()) {
                remember(last + 1);
                return number;
            }
        }
    }
    const SqlParams higherValues = higherNumberValues(prefix);
    const QString& drawSql = drawStatementText(table, field, width, higherValues.size() == 2);
    auto drawFromRow = [&](bool* haveRow) -> QString {
        QSqlQuery& draw = keptStatement(drawSql);
        draw.bindValue(0, series);
        draw.bindValue(1, prefix);
        draw.bindValue(2, int(prefix.length()) + width);
        for (int i = 0; i < higherValues.size(); ++i) draw.bindValue(3 + i, higherValues[i]);
        if (!draw.exec()) {
            // As any failed statement: a draw the server undid to let another change on is run
            // again with its transaction.
            const QSqlQuery failed = std::move(draw);
            m_keptStatements.remove(drawSql);
            throwFailed(failed, drawSql);
        }
        *haveRow = draw.next();
        QString number;
        if (*haveRow && draw.value(2).toBool()) {
            const qint64 counter = draw.value(0).toLongLong();
            const QString drawn = DocNumberOf(prefix, counter, width);
            if (draw.value(1).toString() == drawn) {
                number = drawn;
                remember(counter);
            }
        }
        draw.finish();
        return number;
    };
    bool haveRow = false;
    QString number = drawFromRow(&haveRow);
    if (!number.isEmpty()) return number;
    if (!haveRow && !m_dialect.lockSeries().isEmpty()) {
        // The first draw of a prefix: a second station waits here and then finds the row.
        Run(m_dialect.lockSeries(), {series});
        number = drawFromRow(&haveRow);
        if (!number.isEmpty()) return number;
    }
    qint64 counter = 0;
    const QString highest = HighestDocNumber(field, table, prefix);
    if (highest.isEmpty()) {
        number = prefix + pattern;
        bool numeric = !pattern.isEmpty();
        for (const QChar c : pattern) numeric = numeric && c >= u'0' && c <= u'9';
        if (!numeric) return number;  // a pattern that is no counter is not kept
        counter = pattern.toLongLong();
    } else {
        counter = counterOf(highest, prefix) + 1;
        number = DocNumberOf(prefix, counter, width);
    }
    const SqlParams values{counter, number, DocNumberOf(prefix, counter + 1, width), series, prefix};
    remember(counter);
    if (haveRow)
        Run(QStringLiteral("UPDATE NumberSeries SET Counter = ?, LastNumber = ?, NextNumber = ? "
                           "WHERE SeriesName = ? AND Prefix = ?"),
            values);
    else
        Run(QStringLiteral("INSERT INTO NumberSeries (Counter, LastNumber, NextNumber, SeriesName, Prefix) "
                           "VALUES (?, ?, ?, ?, ?)"),
            values);
    return number;
}

QSqlQuery& TFdm::keptStatement(const QString& sql)
{
    // Kept prepared: on PostgreSQL a statement prepared anew costs two more round trips.
    auto found = m_keptStatements.find(sql);
    if (found != m_keptStatements.end()) return *found;
    refuseIfClosed();
    QSqlQuery query(m_db);
    query.setForwardOnly(m_dialect.keptForwardOnly());
    if (!query.prepare(sql)) throwFailed(query, sql);
    return *m_keptStatements.insert(sql, query);
}

QDateTime TFdm::ServerNow(const QString& format)
{
    // Every step reads the clock: kept prepared, and cut to the second without text between.
    QSqlQuery& query = RunKept(QStringLiteral("SELECT %1 AS sj FROM ver").arg(m_dialect.now()));
    const bool found = query.next();
    const QDateTime now = found ? dateTimeFromSql(query.value(0)) : QDateTime();
    query.finish();
    if (!found) throw DbError(tr("无法读取服务器时间：表 ver 中没有记录"));
    if (format == SecondsFormat && now.isValid()) {
        const QTime t = now.time();
        return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    const QDateTime cut = QDateTime::fromString(now.toString(format), format);
    if (!cut.isValid()) {
        const QDate day = QDate::fromString(now.toString(format), format);
        return day.isValid() ? QDateTime(day, QTime(0, 0)) : now;
    }
    return cut;
}

QDateTime TFdm::ClockForForms()
{
    try {
        return ServerNow();
    } catch (const DbError& e) {
        qWarning("server time: %s", qPrintable(e.detail()));
        const QDateTime now = QDateTime::currentDateTime();
        return now.addMSecs(-now.time().msec());
    }
}

QString TFdm::HostToIp(const QString& host)
{
    if (host.trimmed().isEmpty()) return {};
    const QHostInfo info = QHostInfo::fromName(host.trimmed());
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
    return {};
}

bool TFdm::IsLocalServer(const QString& server, const QString& computerName)
{
    if (server == u"." || server == u"127.0.0.1" || server.toUpper() == u"LOCAL") return true;
    if (!computerName.isEmpty() && server.toUpper() == computerName.toUpper()) return true;
    return !server.isEmpty() && server == HostToIp(computerName);
}

void TFdm::ReadTogether(const std::function<void()>& work)
{
    if (OpenTransactionMark::OneBegunOutsideThisStretch())
        throw DbError(OtherChangeOpenText.toString(), QStringLiteral("reads begun from events long work let run while its transaction is open"));
    const QString begin = m_dialect.beginRead();
    if (m_txDepth == 0) ensureLink();
    if (m_txDepth > 0 || begin.isEmpty()) return work();
    OpenTransactionMark open;
    QSqlQuery control(m_db);
    if (!control.exec(begin)) throwFailed(control, begin);
    m_txDepth = 1;
    m_txAborted = false;
    try {
        work();
    } catch (...) {
        m_txDepth = 0;
        control.exec(QStringLiteral("ROLLBACK"));
        settleTemporaryTables(false);
        throw;
    }
    m_txDepth = 0;
    const bool committed = control.exec(QStringLiteral("COMMIT"));
    settleTemporaryTables(committed);
    if (!committed) throwFailed(control, QStringLiteral("COMMIT"));
}

LockOrderRestart::LockOrderRestart()
    : DbError(DatabaseBusyText.toString(), QStringLiteral("a row would be locked out of order: run again"))
{
}

TxResult TFdm::Transaction(const std::function<void()>& work)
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
    if (m_txDepth > 0) {
        ++m_txDepth;
        struct Leave { int& d; ~Leave() { --d; } } leave{m_txDepth};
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
        m_locks.startTry();
        try {
            ensureLink();
        } catch (const DbError& e) {
            result = {false, e.detail(), e.message()};
            result.linkLost = true;
            break;
        }
        result = transactionTry(work);
        if (result.linkLost) {
            // Lost before the COMMIT went out: not committed, so it runs again when the link is
            // back at once. Lost at the COMMIT: it is never run again, and the server tells
            // whether it was committed.
            if (m_commitSent) {
                result = askWhatBecameOfCommit(result);
                break;
            }
            if (!relinked && RestoreConnection(true)) {
                relinked = true;
                continue;
            }
            break;
        }
        // Asked for whatever the work made of the exception.
        const bool restart = m_locks.restartAsked;
        if (result.ok || !(m_victim || restart)) break;
        // A restart for the lock order locks more rows first each time, so it ends; rows that
        // change between tries (a busy group's rooms) may take a few.
        if (restart ? ++restarts == OrderRestarts : ++victims == TransactionTries) {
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
    if (result.ok) CutWriteAheadLogPastBound(*this);
    return result;
}

TxResult TFdm::transactionTry(const std::function<void()>& work)
{
    QSqlQuery control(m_db);
    m_commitSent = false;
    m_txMark.clear();
    QSqlError beginError;
    const auto begin = [&] {
        // A site not yet brought to the version that adds the marks' table changes without them.
        if (m_dialect.beginNamesTransaction() && !m_marksTable) m_marksTable = TableExists(QStringLiteral("CommitMarks"));
        const bool clearing = m_marksTable && (m_marksClearedMs < 0 || steadyMs() - m_marksClearedMs >= MarksClearedEveryMs);
        if (clearing) m_marksClearedMs = steadyMs();
        // The transaction's id, the server's start and the mark are the BEGIN's second result,
        // where a failure of the mark shows.
        if (control.exec(m_dialect.beginWrite(m_marksTable, clearing)) &&
            (!m_dialect.beginNamesTransaction() || (control.nextResult() && control.next())))
            return true;
        beginError = control.lastError();
        // The BEGIN went through where the mark failed: the transaction it began is left.
        if (m_dialect.beginNamesTransaction() && !IsConnectionError(beginError, m_dialect.kind()))
            control.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    bool begun = false;
    try {
        begun = begin();
        // The marks' table went with its schema (a site emptied by hand): looked for again.
        if (!begun && m_marksTable && beginError.nativeErrorCode() == u"42P01") {
            m_marksTable = false;
            begun = begin();
        }
    } catch (const DbError& e) {
        TxResult failed{false, e.detail(), e.message()};
        failed.linkLost = m_linkLost;
        return failed;
    }
    if (!begun) {
        qWarning("database: %s", qPrintable(beginError.text()));
        m_victim = IsVictimError(beginError, m_dialect.kind());
        TxResult failed{false, beginError.text(), DatabaseErrorText(beginError, m_dialect.kind())};
        failed.linkLost = noteFailure(beginError);
        return failed;
    }
    const bool named = m_dialect.beginNamesTransaction();
    m_txId = named ? control.value(0).toLongLong() : 0;
    m_txServerStart = named ? control.value(1).toString() : QString();
    m_txMark = named ? control.value(2).toString() : QString();
    m_txDepth = 1;
    m_txAborted = false;
    TxResult result;
    try {
        work();
        // The work caught a failed statement: PostgreSQL has already undone the rest.
        if (m_txAborted) throw DbError(tr("数据库操作失败！"), QStringLiteral("a failed statement was caught inside the transaction"));
        m_commitSent = true;
        if (!control.exec(QStringLiteral("COMMIT"))) throwFailed(control, QStringLiteral("COMMIT"));
    } catch (const DbError& e) {
        result = {false, e.detail(), e.message()};
    } catch (const std::exception& e) {
        result = {false, QString::fromLocal8Bit(e.what()), QString::fromLocal8Bit(e.what())};
    }
    m_txDepth = 0;
    settleTemporaryTables(result.ok);
    if (!result.ok) {
        for (QSqlQuery* q : {&ADOQpub, &ADOQdh, &ADOQpub1, &ADOQpub2}) q->finish();
        if (m_linkLost) {
            result.linkLost = true;
            result.message = ConnectionLostText.toString();
        } else if (!m_txAborted) {
            control.exec(QStringLiteral("ROLLBACK"));
        }
    }
    m_txAborted = false;
    return result;
}

TxResult TFdm::askWhatBecameOfCommit(TxResult lost)
{
    lost.lostCommit = TxResult::LostCommit::Unknown;
    lost.message = MaybeSavedText.toString();
    const QString ask = m_dialect.transactionStatus();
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
    for (;;) {
        if (RestoreConnection(true)) {
            try {
                // A server that restarted hands the same ids out again, and its transactions
                // running then have ended: the change's mark tells whether it was committed.
                if (Scalar(m_dialect.serverStart()).toString() != m_txServerStart) {
                    if (m_txMark.isEmpty()) break;
                    return told(Scalar(m_dialect.commitMarkFound(), {m_txMark}).isValid());
                }
                // "in progress" until the server has seen the old session end.
                const QString status = Scalar(ask, {m_txId}).toString();
                if (status == u"committed") return told(true);
                if (status == u"aborted") return told(false);
                if (status != u"in progress") break;
            } catch (const DbError& e) {
                qWarning("database: %s", qPrintable(e.detail()));
                // An id the server has not handed out yet was never committed.
                if (e.detail().contains(u"is in the future")) return told(false);
            }
        }
        if (waited.elapsed() >= LostCommitCheckMs) break;
        QThread::msleep(50);
    }
    qWarning("database: whether the change whose answer the lost link took was committed cannot be told");
    return lost;
}

bool IsVictimError(const QSqlError& error, DbKind kind)
{
    return SqlDialect(kind).isVictimCode(error.nativeErrorCode());
}

bool IsConnectionError(const QSqlError& error, DbKind kind)
{
    if (!SqlDialect(kind).hasServerLink() || error.type() == QSqlError::NoError) return false;
    // SQLSTATE classes: 08 connection, 57P0x server shut down; a lost link has no state.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(u"08") || code.startsWith(u"57P0")) return true;
    if (!code.isEmpty()) return false;
    const QString text = error.databaseText();
    return error.type() == QSqlError::ConnectionError || text.contains(u"server closed the connection") ||
           text.contains(u"no connection to the server") || text.contains(u"terminating connection") ||
           text.contains(u"connection to server") || text.contains(u"could not send data to server") ||
           text.contains(u"could not receive data from server");
}

QString DatabaseErrorText(const QSqlError& error, DbKind kind)
{
    if (IsConnectionError(error, kind)) return ConnectionLostText.toString();
    if (IsVictimError(error, kind)) return DatabaseBusyText.toString();
    const QString code = error.nativeErrorCode();
    // The range checks on the money and quantity columns: a balance raised past what it holds.
    if (SqlDialect(kind).isRangeCheckRefusal(code, error.databaseText()))
        return AmountOutOfRangeText.toString();
    return QStringLiteral("数据库操作失败！");
}

bool TFdm::IsSafeIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 63) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return !name[0].isDigit();
}

QString TFdm::ScratchTableName(const QString& operatorCode)
{
    // Table names ignore letter case, so a capital is marked by "_" before it; "_" itself is
    // doubled and any other character is "_" + its decimal code point + "_". No two operator
    // codes give names that the database would take for one.
    QString name = QStringLiteral("Ls");
    for (const QChar c : operatorCode.trimmed()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) name += c;
        else if (c >= u'A' && c <= u'Z') name += u'_' + QString(c);
        else if (c == u'_') name += QStringLiteral("__");
        else name += QStringLiteral("_%1_").arg(c.unicode());
    }
    // Longer than a table name may be (PostgreSQL's limit, 63): the code's digest stands in. No
    // code gives "_0_" of its own (its character 0), so it cannot meet a name spelled out.
    if (name.size() > 63)
        name = QStringLiteral("Ls_0_") +
               QString::fromLatin1(QCryptographicHash::hash(operatorCode.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex().left(56));
    return name;
}

void TFdm::CreateScratchTable(const QString& name, const QString& columnDefinitions)
{
    if (!IsSafeIdentifier(name)) throw DbError(tr("无效的表名：%1").arg(name));
    // Forgotten first: should the drop or the create fail, the table is made again next time.
    m_temporaryTables.remove(name);
    m_temporaryTablesOfTx.remove(name);
    Run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_dialect.temporaryTable(name)));
    Run(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(name, columnDefinitions));
    noteTemporaryTable(name, columnDefinitions);
}

void TFdm::KeepTemporaryTable(const QString& name, const QString& columnDefinitions)
{
    if (m_temporaryTables.contains(name) || m_temporaryTablesOfTx.contains(name)) return;
    if (!IsSafeIdentifier(name)) throw DbError(tr("无效的表名：%1").arg(name));
    Run(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)").arg(name, columnDefinitions));
    noteTemporaryTable(name, columnDefinitions);
}

bool TFdm::HasTemporaryTable(const QString& name, const QString& columnDefinitions) const
{
    const auto made = m_temporaryTablesOfTx.constFind(name);
    if (made != m_temporaryTablesOfTx.cend()) return *made == columnDefinitions;
    const auto kept = m_temporaryTables.constFind(name);
    return kept != m_temporaryTables.cend() && *kept == columnDefinitions;
}

void TFdm::noteTemporaryTable(const QString& name, const QString& columnDefinitions)
{
    (m_txDepth > 0 ? m_temporaryTablesOfTx : m_temporaryTables).insert(name, columnDefinitions);
}

// A rollback takes the tables its transaction made with it, and brings back those it dropped, on
// both databases.
void TFdm::settleTemporaryTables(bool committed)
{
    if (committed) m_temporaryTables.insert(m_temporaryTablesOfTx);
    m_temporaryTablesOfTx.clear();
}
