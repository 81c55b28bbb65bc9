/*
 * Opens and closes one database connection and runs statements on it, raising DbError when one
 * fails. Most statements go through Open, which makes sure of the link outside a transaction,
 * binds the parameters and executes, while RunKept does so with statements kept prepared under
 * their SQL text. Failures of either end in throwFailed, which informs the link and the running
 * transaction before it throws, so that ChangeTransaction can decide whether to run the change
 * again. Disconnect drops the queries, kept statements and transaction state that belong to the
 * connection, and ConnectWith starts with it.
 */
#include "Fdm.h"
#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QSqlError>
#include <QSqlRecord>

TFdm* Fdm = nullptr;

namespace {
// Gives each TFdm its own connection name, since Qt replaces a connection when another is added
// under the same name.
QAtomicInt connectionCounter;

QString withTrailingSeparator(QString dir)
{
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}
}  // namespace

TFdm::TFdm(const QString& exeDir, QObject* parent)
    : QObject(parent),
      m_link(*this, QStringLiteral("ADOCon-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    ExeDir = withTrailingSeparator(exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : exeDir);
    m_ini = std::make_unique<SystemIni>(ExeDir + QStringLiteral("System.ini"));
    ComputerName = QHostInfo::localHostName().left(128);
    m_settings = DbSettings::read(*m_ini);
}

TFdm::~TFdm()
{
    Disconnect();
    m_link.release();
}

// An empty name gives "Qol.db" beside the program and "shop" gives "shop.db" there. A name that
// already has a suffix keeps it, and an absolute path is used as it is.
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

// The old connection is closed first, and the new settings and dialect stay in place even when
// opening fails.
bool TFdm::ConnectWith(const DbSettings& settings)
{
    Disconnect();
    m_settings = settings;
    m_dialect = SqlDialect(settings.kind);
    m_lastError.clear();
    if (!m_link.open(settings, SqliteFilePath(settings), m_lastError)) return false;
    ADOQpub = QSqlQuery(ADOCon());
    ADOQdh = QSqlQuery(ADOCon());
    ADOQpub1 = QSqlQuery(ADOCon());
    ADOQpub2 = QSqlQuery(ADOCon());
    ServerIsLocal = m_dialect.hasServerLink() ? IsLocalServer(settings.server.trimmed(), ComputerName) : true;
    m_link.opened();
    return true;
}

void TFdm::Disconnect()
{
    // Queries are let go before the link closes, because a QSqlQuery must not be used past the
    // connection it was made on.
    m_keptStatements.clear();
    m_numbers.forget();
    m_temporary.forget();
    ADOQpub = QSqlQuery();
    ADOQdh = QSqlQuery();
    ADOQpub1 = QSqlQuery();
    ADOQpub2 = QSqlQuery();
    m_tx.forget();
    m_commits.forgetSite();  // another database may come next
    m_link.close();
}

bool TFdm::IsConnected() const { return m_link.isOpen(); }

bool TFdm::RestoreConnection(bool ignoringBackOff) { return m_link.restore(ignoringBackOff); }

void TFdm::SetStatementRunner(StatementRunner* runner) { m_runner.set(runner); }

void TFdm::refuseIfClosed()
{
    if (ADOCon().isOpen()) return;
    // The driver finds a broken connection closed as it reads, also after a statement that
    // went through (the server ended the session just then): inside a transaction, where no
    // statement opens the link first, that is a lost link, and the change runs again on a new one.
    if (m_link.noteFailure(QSqlError()))
        throw DbError(ConnectionLostText.toString(), QStringLiteral("the driver found the connection to the server broken"));
    throw DbError(tr("数据库未连接"));
}

void TFdm::refuseIfTransactionAborted() const
{
    // After the ROLLBACK in throwFailed the session has no transaction, so a later statement of
    // the same work would be committed on its own if it were let through.
    if (InTransaction() && m_tx.aborted())
        throw DbError(LinkLost() ? ConnectionLostText.toString() : tr("数据库操作失败！"),
                      QStringLiteral("statement after a failed one in the same transaction"));
}

void TFdm::throwFailed(const QSqlQuery& query, const QString& sql)
{
    const QSqlError error = query.lastError();
    const QString detail = error.text() + QStringLiteral("\n") + sql;
    qWarning("database: %s", qPrintable(detail));
    const bool lost = m_link.noteFailure(error);
    // Noted here and not taken from the exception, so that ChangeTransaction::run still learns of
    // it when the work catches or replaces the DbError.
    if (InTransaction() && IsVictimError(error, m_dialect.kind())) m_tx.markVictim();
    // PostgreSQL refuses every further statement of a transaction after a failed one, also
    // the DEALLOCATE of the prepared statements that the unwinding frees: rolled back here,
    // they are freed on the way out instead of staying on the server for the whole session.
    // A lost link took the transaction with it.
    if (InTransaction() && m_dialect.failedStatementAbortsTransaction() && !m_tx.aborted()) {
        // With this mark tryOnce sends no second ROLLBACK, and it fails the change before COMMIT
        // even if the work swallowed the exception.
        m_tx.markAborted();
        QSqlQuery rollback(ADOCon());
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
    // Within a transaction the link is not reopened: a new session would lack the earlier
    // statements, and the rest would be written without them.
    if (!InTransaction()) m_link.ensure();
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
        // Goes back to before the first row, so that the caller's first next() still gives row
        // one.
        query.first();
        query.previous();
    }
}

// A statement that the runner ran elsewhere reaches neither Open nor m_afterStatement.
QSqlQuery TFdm::Run(const QString& sql, const SqlParams& params)
{
    QSqlQuery query(ADOCon());
    if (m_runner.isSet() && m_runner.ranElsewhere(sql, params, query)) return query;
    Open(query, sql, params);
    if (m_afterStatement) m_afterStatement(sql);
    return query;
}

// The returned query is shared by all callers with the same SQL text: the next call replaces its
// rows, and a failure or Disconnect removes it. Read what is needed before either can happen.
QSqlQuery& TFdm::RunKept(const QString& sql, const SqlParams& params)
{
    if (m_runner.isSet()) {
        QSqlQuery& handed = m_runner.handedBack(sql);
        if (m_runner.ranElsewhere(sql, params, handed)) return handed;
    }
    if (!InTransaction()) m_link.ensure();
    refuseIfTransactionAborted();
    QSqlQuery& query = keptStatement(sql);
    query.finish();
    // Bound by position over the values of the previous call, so a caller must pass every
    // parameter each time.
    for (int i = 0; i < params.size(); ++i) query.bindValue(i, m_dialect.toSql(params.at(i)));
    if (!query.exec()) {
        // Moved out first, because throwFailed still needs the error after the entry is removed.
        // The statement is then freed during unwinding, after any rollback.
        const QSqlQuery failed = std::move(query);
        m_keptStatements.remove(sql);  // prepared again next time, also after a lost connection
        throwFailed(failed, sql);
    }
    return query;
}

QSqlQuery& TFdm::keptStatement(const QString& sql)
{
    // Kept prepared: on PostgreSQL a statement prepared anew costs two more round trips.
    auto found = m_keptStatements.find(sql);
    if (found != m_keptStatements.end()) return *found;
    refuseIfClosed();
    QSqlQuery query(ADOCon());
    // Has to be set before prepare to take effect. Where it is on, callers can only step forward
    // with next().
    query.setForwardOnly(m_dialect.keptForwardOnly());
    if (!query.prepare(sql)) throwFailed(query, sql);
    return *m_keptStatements.insert(sql, query);
}

// No row gives an invalid QVariant, which TableExists relies on to tell a missing table.
QVariant TFdm::Scalar(const QString& sql, const SqlParams& params)
{
    QSqlQuery query = Run(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

bool TFdm::TableExists(const QString& table)
{
    return Scalar(m_dialect.tableExistsQuery(), {table}).isValid();
}

// Leaves ADOQpub on the first row, so a caller reads values at once; calling next() first would
// skip that row.
bool TFdm::QueryHasRows(const QString& sql, const SqlParams& params)
{
    Open(ADOQpub, sql, params);
    return ADOQpub.first();
}

// False means there are no rows at all. A key that is not found still returns true, with the query
// on the first row, so the caller must compare the key if the difference matters.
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

// Hides the exception but not its effect: where a failed statement aborts the transaction, the
// surrounding change fails even if the caller ignores false.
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

QDateTime TFdm::ServerNow(const QString& format)
{
    // Every step reads the clock: kept prepared, and cut to the second without text between.
    QSqlQuery& query = RunKept(QStringLiteral("SELECT %1 AS sj FROM ver").arg(m_dialect.now()));
    const bool found = query.next();
    const QDateTime now = found ? dateTimeFromSql(query.value(0)) : QDateTime();
    // The value is already copied, and finishing before the throw keeps the kept statement from
    // staying open on the table between calls.
    query.finish();
    if (!found) throw DbError(tr("无法读取服务器时间：表 ver 中没有记录"));
    if (format == SecondsFormat && now.isValid()) {
        const QTime t = now.time();
        return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    // Writing the time out and reading it back drops what the format does not show: "yyyy-MM-dd"
    // turns 2024-05-01 14:05:09 into 2024-05-01 00:00:00. If the text cannot be read back even as
    // a date, the uncut time is returned.
    const QDateTime cut = QDateTime::fromString(now.toString(format), format);
    if (!cut.isValid()) {
        const QDate day = QDate::fromString(now.toString(format), format);
        return day.isValid() ? QDateTime(day, QTime(0, 0)) : now;
    }
    return cut;
}

// Falls back to this computer's clock, so a form still gets a time when the server gives none.
// Codes numbered by day use ServerNow instead, which throws.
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

// The lookup blocks the calling thread until it is answered. The result is the first IPv4 address,
// or empty when there is none.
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
    // Last because it may wait for a name lookup. The empty check matters, as a failed lookup also
    // gives an empty string and the two would compare equal.
    return !server.isEmpty() && server == HostToIp(computerName);
}

// For names put into SQL text, where a parameter cannot stand, as in columnValues. Only ASCII
// letters, digits and underscores pass, and not a digit first: "room_no" is accepted, "2nd" and "a
// b" are refused.
bool TFdm::IsSafeIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 63) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return !name[0].isDigit();
}
