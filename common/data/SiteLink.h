#pragma once
#include "SqlDialect.h"
#include "SystemIni.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

class QTimer;
class TFdm;

// The data module's connection to the site's database, and its recovery when the link to the
// server is lost: the next statement or transaction opens it again, and so does a timer of its
// own where the thread runs an event loop, no sooner than a back-off that grows while the
// server stays away.
class SiteLink {
public:
    explicit SiteLink(TFdm& fdm, const QString& connectionName);
    SiteLink(const SiteLink&) = delete;
    SiteLink& operator=(const SiteLink&) = delete;

    QSqlDatabase& db() { return m_db; }
    const QSqlDatabase& db() const { return m_db; }
    // Opens the connection with the settings (a missing SQLite file made, readable by its owner
    // only); false with the error's text.
    bool open(const DbSettings& settings, const QString& sqliteFile, QString& error);
    // The connection is open and the data module set up on it: a lost link is back.
    void opened();
    void close();
    // Drops the connection for good (the data module ends).
    void release();
    bool isOpen() const { return m_db.isValid() && m_db.isOpen(); }

    // Opens db with the session every connection of the programs has, its waits bounded as given.
    static bool OpenSiteConnection(QSqlDatabase& db, const DbSettings& settings, const QString& sqliteFile, QString& error,
                                   const WaitBounds& waits = StationWaits());

    // Every wait of a station's session on another's is bounded, so that a station gone dead (at
    // its COMMIT, say) holds nothing for long: its session, idle in its transaction, is ended by the
    // server after IdleInTransactionMs (a change never idles between its statements); a lock is
    // waited for at most LockWaitMs, after which the change runs again as a victim
    // (TFdm::TransactionTries in all: about 12 s at most) before the cashier reads
    // "数据库正忙，请稍后重试！"; and a link whose other end went dead without closing it is given
    // up on both sides after KeepAliveIdleS + KeepAliveIntervalS x KeepAliveCount seconds of silence,
    // or UnacknowledgedMs after bytes sent went unanswered.
    static constexpr int LockWaitMs = 2000;
    static constexpr int IdleInTransactionMs = 5000;
    static constexpr int KeepAliveIdleS = 5;
    static constexpr int KeepAliveIntervalS = 2;
    static constexpr int KeepAliveCount = 3;
    static constexpr int UnacknowledgedMs = 10000;
    static WaitBounds StationWaits();
    // Long work (a restore, a backup, a clearing) waits for a lock and idles in its transaction as
    // long as it needs: what it waits for is bounded itself. Its link notices a dead peer as any.
    static WaitBounds LongWorkWaits();
    // The connection's session does long work from now on (or no longer): set now and at every
    // new link.
    void setLongWork(bool longWork);
    bool longWork() const { return m_longWork; }

    bool lost() const { return m_lost; }
    // Marks the link lost when the error says the connection failed (or the driver closed it
    // under us); true then.
    bool noteFailure(const QSqlError& error);
    // Opens the connection again when it was lost and the back-off has passed (or
    // ignoringBackOff); true when the link is up.
    bool restore(bool ignoringBackOff);
    // Throws DbError with ConnectionLostText while the link is lost and cannot be opened again.
    void ensure();

    static constexpr int ReconnectFirstMs = 250;
    static constexpr int ReconnectLongestMs = 2000;

private:
    void scheduleReconnect();
    TFdm& m_fdm;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_lost = false;
    bool m_connected = false;  // open() opened the link and close() has not closed it
    int m_backOffMs = ReconnectFirstMs;
    qint64 m_nextAttemptMs = 0;
    QTimer* m_reconnectTimer = nullptr;
    bool m_longWork = false;
};

// While one lives, the data module's session does long work (SiteLink::LongWorkWaits); the
// station's bounds come back as it goes. Made and ended outside a transaction.
class LongWorkSession {
public:
    explicit LongWorkSession(TFdm& fdm);
    ~LongWorkSession();
    LongWorkSession(const LongWorkSession&) = delete;
    LongWorkSession& operator=(const LongWorkSession&) = delete;

private:
    TFdm& m_fdm;
    bool m_was;
};

// A steady clock in milliseconds, for back-offs and periods.
qint64 SteadyMs();
