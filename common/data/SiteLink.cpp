#include "SiteLink.h"
#include "DatabaseErrors.h"
#include "DbError.h"
#include "Fdm.h"
#include "PostgresEnvironment.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <algorithm>

qint64 SteadyMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

SiteLink::SiteLink(TFdm& fdm, const QString& connectionName)
    : m_fdm(fdm), m_connectionName(connectionName)
{
}

bool SiteLink::open(const DbSettings& settings, const QString& sqliteFile, QString& error)
{
    const bool postgres = settings.kind == DbKind::Postgres;
    if (m_db.isValid() && m_db.driverName() != (postgres ? u"QPSQL" : u"QSQLITE")) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_connectionName);
    if (!m_db.isValid()) {
        error = TFdm::tr("数据库驱动不可用：%1").arg(postgres ? u"QPSQL" : u"QSQLITE");
        return false;
    }
    // A new database file, like System.ini, is for this account's eyes only (SQLite gives its
    // journal files the same mode).
    if (!postgres && !QFileInfo::exists(sqliteFile)) {
        QFile created(sqliteFile);
        created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return OpenSiteConnection(m_db, settings, postgres ? QString() : sqliteFile, error,
                              m_longWork ? LongWorkWaits() : StationWaits());
}

WaitBounds SiteLink::StationWaits()
{
    return {LockWaitMs, IdleInTransactionMs, KeepAliveIdleS, KeepAliveIntervalS, KeepAliveCount, UnacknowledgedMs};
}

WaitBounds SiteLink::LongWorkWaits()
{
    WaitBounds waits = StationWaits();
    waits.lockWaitMs = 0;
    waits.idleInTransactionMs = 0;
    return waits;
}

void SiteLink::setLongWork(bool longWork)
{
    m_longWork = longWork;
    const QString waits = m_fdm.Dialect().sessionWaits(longWork ? LongWorkWaits() : StationWaits());
    if (waits.isEmpty() || !isOpen() || m_lost) return;
    QSqlQuery set(m_db);
    // A link lost meanwhile takes the settings of the new one when it comes back.
    if (!set.exec(waits)) qWarning("database: %s", qPrintable(set.lastError().text()));
}

LongWorkSession::LongWorkSession(TFdm& fdm) : m_fdm(fdm), m_was(fdm.m_link.longWork()) { fdm.m_link.setLongWork(true); }

LongWorkSession::~LongWorkSession() { m_fdm.m_link.setLongWork(m_was); }

void SiteLink::opened()
{
    m_connected = true;
    if (!m_lost) return;
    m_lost = false;
    m_backOffMs = ReconnectFirstMs;
    if (m_reconnectTimer) m_reconnectTimer->stop();
    qInfo("database: the link to the server is back");
    emit m_fdm.ConnectionRestored();
}

void SiteLink::close()
{
    m_connected = false;
    if (m_db.isValid() && m_db.isOpen()) m_db.close();
}

void SiteLink::release()
{
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName)) QSqlDatabase::removeDatabase(m_connectionName);
}

bool SiteLink::OpenSiteConnection(QSqlDatabase& db, const DbSettings& settings, const QString& sqliteFile, QString& error,
                                  const WaitBounds& waits)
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
        // The client's side of the dead peer's bounds (the server's is set in the session).
        db.setConnectOptions(QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                                            "keepalives_count=%3;tcp_user_timeout=%4")
                                 .arg(waits.keepAliveIdleS)
                                 .arg(waits.keepAliveIntervalS)
                                 .arg(waits.keepAliveCount)
                                 .arg(waits.unacknowledgedMs));
    } else {
        db.setDatabaseName(sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    bool opened = db.open();
    // A client library older than PostgreSQL 12's knows no tcp_user_timeout (the last option):
    // its keepalives remain.
    if (!opened && postgres && db.lastError().text().contains(u"tcp_user_timeout")) {
        db.setConnectOptions(db.connectOptions().section(u';', 0, -2));
        opened = db.open();
    }
    if (!opened) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery probe(db);
    // A change is told saved once its commit is on the disk, whatever the server's own setting:
    // a crash of the server, or of the station that keeps a SQLite site (its write-ahead log is
    // synced at every commit), then never takes a change the till showed as saved. A SQLite
    // connection keeps SQLite's own page cache, whatever size the file's header suggests.
    const QStringList setup = postgres
        ? QStringList{QStringLiteral("SET client_min_messages TO WARNING; SET synchronous_commit TO on"),
                      SqlDialect(settings.kind).sessionWaits(waits)}
        : QStringList{QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA foreign_keys=ON"),
                      QStringLiteral("PRAGMA synchronous=FULL"), QStringLiteral("PRAGMA cache_size=-2000")};
    for (const QString& sql : setup) {
        if (!probe.exec(sql)) {
            qWarning("database: %s: %s", qPrintable(db.databaseName()), qPrintable(probe.lastError().text()));
            error = postgres ? probe.lastError().text()
                             : TFdm::tr("数据库文件无法打开（不是有效的数据库文件）：%1").arg(db.databaseName());
            probe = QSqlQuery();
            db.close();
            return false;
        }
    }
    return true;
}

bool SiteLink::noteFailure(const QSqlError& error)
{
    // The driver closes a connection it finds broken, at times without a word of why.
    const bool closedUnderUs = m_connected && m_fdm.Dialect().hasServerLink() && !m_db.isOpen();
    if (!IsConnectionError(error, m_fdm.Dialect().kind()) && !closedUnderUs) return false;
    if (!m_lost) {
        m_lost = true;
        m_backOffMs = ReconnectFirstMs;
        m_nextAttemptMs = 0;  // the first try at once: the server may well be there again
        qInfo("database: the link to the server was lost: %s", qPrintable(error.text()));
        emit m_fdm.ConnectionLost(error.text());
        scheduleReconnect();
    }
    return true;
}

void SiteLink::scheduleReconnect()
{
    // Without an event loop (a thread of its own) the link comes back at the next statement.
    if (QThread::currentThread() != m_fdm.thread() || !m_fdm.thread()->eventDispatcher()) return;
    if (!m_reconnectTimer) {
        m_reconnectTimer = new QTimer(&m_fdm);
        m_reconnectTimer->setSingleShot(true);
        QObject::connect(m_reconnectTimer, &QTimer::timeout, &m_fdm, [this] {
            if (!m_lost) return;
            if (m_fdm.InTransaction()) scheduleReconnect();
            else restore(false);
        });
    }
    m_reconnectTimer->start(int(std::clamp<qint64>(m_nextAttemptMs - SteadyMs(), m_backOffMs, ReconnectLongestMs)));
}

bool SiteLink::restore(bool ignoringBackOff)
{
    if (!m_lost) return true;
    if (m_fdm.InTransaction()) return false;
    const qint64 now = SteadyMs();
    if (!ignoringBackOff && now < m_nextAttemptMs) return false;
    const DbSettings settings = m_fdm.Settings();
    if (m_fdm.ConnectWith(settings)) return true;
    m_nextAttemptMs = now + m_backOffMs;
    m_backOffMs = std::min(m_backOffMs * 2, ReconnectLongestMs);
    scheduleReconnect();
    return false;
}

void SiteLink::ensure()
{
    if (!m_lost && m_connected && !m_db.isOpen()) noteFailure(QSqlError());
    if (m_lost && !restore(false))
        throw DbError(ConnectionLostText.toString(), QStringLiteral("no link to the database server: ") + m_fdm.LastError());
}
