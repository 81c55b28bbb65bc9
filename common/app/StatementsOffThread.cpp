#include "StatementsOffThread.h"
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {
// How often the window's thread asks the progress while it waits, and how often it stops the
// server's statement again until it has stopped (a stop that comes before the statement reached
// the server is lost).
constexpr auto AskEvery = 10ms;
constexpr auto StopAgainEvery = 100ms;

// What a statement gave on the other connection, read whole there.
struct Rows {
    QString sql;
    QSqlError error;
    bool ok = false;
    bool lost = false;  // the connection failed under the statement
    bool select = false;
    QSqlRecord record;
    QList<QVariantList> values;
    QList<QList<bool>> nulls;
    int affected = -1;
    QVariant lastInsertId;
};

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

// Opens db anew; the server's id of its session, 0 when it did not open. A report is long work:
// it waits for a table the site's long work holds (a restore's swap, an upgrade) as long as that
// takes, and holds no row a change waits for.
qint64 openOn(QSqlDatabase& db, const DbSettings& settings)
{
    db.close();
    QString error;
    if (!TFdm::OpenSiteConnection(db, settings, QString(), error, SiteLink::LongWorkWaits())) {
        qWarning("report connection: %s", qPrintable(error));
        return 0;
    }
    QSqlQuery q(db);
    return q.exec(SqlDialect(settings.kind).sessionId()) && q.next() ? q.value(0).toLongLong() : 0;
}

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
        rows.lost = rows.error.type() == QSqlError::ConnectionError || !db.isOpen();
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

template <class Work>
auto StatementsOffThread::post(Work work)
{
    using Answer = std::invoke_result_t<Work, QSqlDatabase&>;
    auto task = std::make_shared<std::packaged_task<Answer(QSqlDatabase&)>>(std::move(work));
    auto answer = task->get_future();
    {
        std::lock_guard lock(m_mutex);
        m_work.emplace_back([task](QSqlDatabase& db) { (*task)(db); });
    }
    m_posted.notify_one();
    return answer;
}

template <class Future>
bool StatementsOffThread::waitAsking(const Future& answer)
{
    while (answer.wait_for(AskEvery) != std::future_status::ready)
        if (m_progress->StopAsked()) return false;
    return true;
}

StatementsOffThread::StatementsOffThread(TFdm& fdm) : m_fdm(fdm) { start(); }

StatementsOffThread::~StatementsOffThread()
{
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_posted.notify_all();
    m_thread.join();
}

void StatementsOffThread::start()
{
    if (!m_fdm.Dialect().stopsStatementsFromAnotherConnection() || !m_fdm.IsConnected() || m_fdm.LinkLost()) return;
    // Opening, or open.
    if (m_session.valid() && (m_session.wait_for(0s) != std::future_status::ready || m_session.get() > 0)) return;
    if (!m_thread.joinable()) m_thread = std::thread([this] { serve(); });
    m_session = post([settings = m_fdm.Settings()](QSqlDatabase& db) { return openOn(db, settings); }).share();
}

StatementsOffThread::Use::Use(StatementsOffThread& statements, WorkProgress& progress) : m_statements(statements)
{
    m_statements.start();
    if (!m_statements.m_session.valid()) return;
    m_statements.m_progress = &progress;
    m_statements.m_fdm.SetStatementRunner(&m_statements);
}

StatementsOffThread::Use::~Use()
{
    if (!m_statements.m_progress) return;
    m_statements.m_fdm.SetStatementRunner(nullptr);
    m_statements.m_progress = nullptr;
}

void StatementsOffThread::serve()
{
    const QString name = QStringLiteral("StatementsOffThread-%1").arg(quintptr(this), 0, 16);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_posted.wait(lock, [this] { return m_quit || !m_work.empty(); });
            if (m_quit) break;
            const auto work = std::move(m_work.front());
            m_work.pop_front();
            lock.unlock();
            work(db);
            lock.lock();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool StatementsOffThread::Run(const QString& sql, const SqlParams& boundValues, QSqlQuery& query)
{
    // A statement of an event that ran while one waits goes to the window's connection, as do
    // all once the connection was lost, until the next Use opens it again.
    if (m_running || !m_session.valid()) return false;
    m_running = true;
    const auto waited = qScopeGuard([this] { m_running = false; });
    const bool opened = waitAsking(m_session);
    if (opened && m_session.get() == 0) return false;
    Rows rows = stopped(sql);
    if (opened && !m_progress->StopAsked()) {
        auto answer = post([sql, boundValues](QSqlDatabase& db) { return runOn(db, sql, boundValues); });
        if (waitAsking(answer)) {
            rows = answer.get();
            // A connection lost on the way (the server ended it) leaves the statement, a read, to
            // the window's connection, which is not lost for that.
            if (rows.lost) {
                m_session = {};
                return false;
            }
        } else {
            // Rows that come in spite of the stop are dropped as well: a stopped report is empty.
            while (answer.wait_for(0s) != std::future_status::ready) {
                stopServerStatement();
                answer.wait_for(StopAgainEvery);
            }
        }
    }
    query = QSqlQuery(new HandedBackRows(m_fdm.ADOCon().driver(), std::move(rows)));
    return true;
}

void StatementsOffThread::stopServerStatement()
{
    QSqlQuery q(m_fdm.ADOCon());
    q.prepare(m_fdm.Dialect().stopSessionStatement());
    q.addBindValue(m_session.get());
    if (!q.exec()) qWarning("report connection: %s", qPrintable(q.lastError().text()));
}
