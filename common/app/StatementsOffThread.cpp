#include "StatementsOffThread.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <chrono>

using namespace std::chrono_literals;

namespace {
// How often the window's thread asks the progress while it waits, and how often it stops the
// server's statement again until it has stopped (a stop that comes before the statement reached
// the server is lost).
constexpr auto AskEvery = 10ms;
constexpr auto StopAgainEvery = 100ms;
}  // namespace

// What a statement gave on the other connection, read whole there.
struct StatementsOffThread::Rows {
    QString sql;
    QSqlError error;
    bool ok = false;
    bool select = false;
    QSqlRecord record;
    QList<QVariantList> values;
    QList<QList<bool>> nulls;
    int affected = -1;
    QVariant lastInsertId;
};

namespace {
using Rows = StatementsOffThread::Rows;

// Rows read elsewhere, behind the QSqlQuery a caller of the data module reads.
class HandedBackRows final : public QSqlResult {
public:
    HandedBackRows(const QSqlDriver* driver, Rows rows) : QSqlResult(driver), m_rows(std::move(rows))
    {
        setQuery(m_rows.sql);
        setForwardOnly(false);
        if (!m_rows.ok) {
            setLastError(m_rows.error);
            return;
        }
        setSelect(m_rows.select);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int i) override { return m_rows.values.at(at()).value(i); }
    bool isNull(int i) override { return m_rows.nulls.at(at()).value(i, true); }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_rows.values.size()) return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(m_rows.values.size()) - 1); }
    int size() override { return m_rows.select ? int(m_rows.values.size()) : -1; }
    int numRowsAffected() override { return m_rows.affected; }
    QSqlRecord record() const override { return m_rows.record; }
    QVariant lastInsertId() const override { return m_rows.lastInsertId; }

private:
    Rows m_rows;
};

Rows runOn(QSqlDatabase& db, const QString& sql, const SqlParams& bound)
{
    Rows rows;
    rows.sql = sql;
    QSqlQuery q(db);
    if (bound.isEmpty()) {
        rows.ok = q.exec(sql);
    } else if (q.prepare(sql)) {
        for (const QVariant& v : bound) q.addBindValue(v);
        rows.ok = q.exec();
    }
    if (!rows.ok) {
        rows.error = q.lastError();
        return rows;
    }
    rows.select = q.isSelect();
    rows.record = q.record();
    const int columns = rows.record.count();
    while (q.next()) {
        QVariantList values;
        QList<bool> nulls;
        values.reserve(columns);
        nulls.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            values.append(q.value(i));
            nulls.append(q.isNull(i));
        }
        rows.values.append(std::move(values));
        rows.nulls.append(std::move(nulls));
    }
    rows.affected = q.numRowsAffected();
    rows.lastInsertId = q.lastInsertId();
    return rows;
}

Rows stopped(const QString& sql)
{
    Rows rows;
    rows.sql = sql;
    rows.error = QSqlError(QString(), QStringLiteral("stopped by the operator"), QSqlError::StatementError);
    return rows;
}
}  // namespace

StatementsOffThread::StatementsOffThread(TFdm& fdm) : m_fdm(fdm) { start(); }

StatementsOffThread::~StatementsOffThread() { end(); }

void StatementsOffThread::start()
{
    if (!m_fdm.Dialect().isPostgres() || !m_fdm.IsConnected() || m_fdm.LinkLost()) return;
    if (m_thread.joinable()) {
        std::lock_guard lock(m_mutex);
        if (m_link != Link::Failed) return;
    }
    end();
    m_link = Link::Opening;
    m_quit = false;
    m_thread = std::thread([this, settings = m_fdm.Settings()] { serve(settings); });
}

void StatementsOffThread::end()
{
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

StatementsOffThread::Use::Use(StatementsOffThread& statements, WorkProgress& progress) : m_statements(statements)
{
    m_statements.start();
    if (!m_statements.m_thread.joinable()) return;
    m_statements.m_progress = &progress;
    m_statements.m_fdm.SetStatementRunner(&m_statements);
}

StatementsOffThread::Use::~Use()
{
    if (!m_statements.m_progress) return;
    m_statements.m_fdm.SetStatementRunner(nullptr);
    m_statements.m_progress = nullptr;
}

void StatementsOffThread::serve(const DbSettings& settings)
{
    const QString name = QStringLiteral("StatementsOffThread-%1").arg(quintptr(this), 0, 16);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        QString error;
        qint64 sessionId = 0;
        if (TFdm::OpenSiteConnection(db, settings, QString(), error)) {
            QSqlQuery q(db);
            if (q.exec(SqlDialect(settings.kind).sessionId()) && q.next()) sessionId = q.value(0).toLongLong();
        } else {
            qWarning("report connection: %s", qPrintable(error));
        }
        std::unique_lock lock(m_mutex);
        m_sessionId = sessionId;
        m_link = sessionId > 0 ? Link::Open : Link::Failed;
        m_changed.notify_all();
        while (m_link == Link::Open) {
            m_changed.wait(lock, [this] { return m_quit || (m_waiting && !m_sql.isNull() && !m_rows); });
            if (m_quit) break;
            const QString sql = std::exchange(m_sql, QString());
            const SqlParams bound = std::exchange(m_bound, SqlParams());
            lock.unlock();
            auto rows = std::make_unique<Rows>(runOn(db, sql, bound));
            const bool lost = !rows->ok && (rows->error.type() == QSqlError::ConnectionError || !db.isOpen());
            lock.lock();
            m_rows = std::move(rows);
            // The next Use opens it again.
            if (lost) m_link = Link::Failed;
            m_changed.notify_all();
        }
        lock.unlock();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

template <class Done>
bool StatementsOffThread::waitAsking(std::unique_lock<std::mutex>& lock, Done done)
{
    while (!done()) {
        m_changed.wait_for(lock, AskEvery);
        if (done()) break;
        lock.unlock();
        const bool stop = m_progress->StopAsked();
        lock.lock();
        if (stop) return false;
    }
    return true;
}

bool StatementsOffThread::Run(const QString& sql, const SqlParams& boundValues, QSqlQuery& query)
{
    std::unique_lock lock(m_mutex);
    // A statement of an event that ran while one waits goes to the window's connection.
    if (m_waiting) return false;
    m_waiting = true;
    const bool open = waitAsking(lock, [this] { return m_link != Link::Opening; });
    if (open && m_link == Link::Failed) {
        m_waiting = false;
        return false;
    }
    lock.unlock();
    bool stop = !open || m_progress->StopAsked();
    lock.lock();
    Rows rows = stopped(sql);
    if (!stop) {
        m_sql = sql;
        m_bound = boundValues;
        m_changed.notify_all();
        stop = !waitAsking(lock, [this] { return m_rows != nullptr; });
        while (!m_rows) {
            lock.unlock();
            stopServerStatement();
            lock.lock();
            m_changed.wait_for(lock, StopAgainEvery, [this] { return m_rows != nullptr; });
        }
        // Rows that came in spite of the stop are dropped as well: a stopped report is empty.
        if (!stop) rows = std::move(*m_rows);
        m_rows.reset();
        // A connection lost on the way (the server ended it) leaves the statement, a read, to the
        // window's connection, which is not lost for that.
        if (!stop && !rows.ok && m_link == Link::Failed) {
            m_waiting = false;
            return false;
        }
    }
    m_waiting = false;
    lock.unlock();
    query = QSqlQuery(new HandedBackRows(m_fdm.ADOCon().driver(), std::move(rows)));
    return true;
}

void StatementsOffThread::stopServerStatement()
{
    QSqlQuery q(m_fdm.ADOCon());
    q.prepare(m_fdm.Dialect().stopSessionStatement());
    q.addBindValue(m_sessionId);
    if (!q.exec()) qWarning("report connection: %s", qPrintable(q.lastError().text()));
}
