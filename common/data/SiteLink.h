#pragma once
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

    static bool OpenSiteConnection(QSqlDatabase& db, const DbSettings& settings, const QString& sqliteFile, QString& error);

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
};

// A steady clock in milliseconds, for back-offs and periods.
qint64 SteadyMs();
